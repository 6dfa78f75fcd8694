# Front door: `make` builds both programs, `make run` starts the engine,
# `make test` installs what is missing and runs every test on both builds.
.PHONY: all build64 build32 run test deps clean

JOBS ?= $(shell nproc)

all: build64 build32

build64:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

build32:
	cmake -S . -B build32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-m32 >/dev/null
	cmake --build build32 -j $(JOBS)

run: build64
	./build/zelkor

test: deps all
	./build/zelkor-tests
	./build32/zelkor-tests

deps:
	@./tools/install-deps.sh

clean:
	rm -rf build build32
