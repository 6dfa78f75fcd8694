# Front door: `make` builds both programs, `make run` starts the engine,
# `make test` installs what is missing and runs every test on both builds,
# `make check` runs the fast tier on the x86-64 build.
.PHONY: all build64 build32 build-asan build-ubsan32 build-checked build-fuzz wasm run test check deps deps-test deps-wasm clean format format-check

JOBS ?= $(shell nproc)
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g
SANITIZE_UB := -fsanitize=undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g
# Warnings fail the build (-Wall -Wextra -Wshadow); WERROR=OFF to look past them.
WERROR ?= ON
SETTINGS = -DZELKOR_WERROR=$(WERROR) -DZELKOR_CHECKED=OFF

all: build64 build32

# Every configure step states all its settings, so a build folder set up by
# an older CMakeLists.txt (or by hand) is brought in line each time.
build64: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DZELKOR_TESTS=ON -DZELKOR_FUZZ=OFF $(SETTINGS) >/dev/null
	cmake --build build -j $(JOBS)

build32: deps
	cmake -S . -B build32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-m32 -DZELKOR_TESTS=ON -DZELKOR_FUZZ=OFF $(SETTINGS) >/dev/null
	cmake --build build32 -j $(JOBS)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps-test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=$(SANITIZE)" -DZELKOR_TESTS=ON -DZELKOR_FUZZ=OFF $(SETTINGS) >/dev/null
	cmake --build build-asan -j $(JOBS) --target zelkor-tests

# The unit tests of the 32-bit build under UndefinedBehaviorSanitizer: the
# code that only that build compiles gets a sanitizer run too.
build-ubsan32: deps-test
	cmake -S . -B build-ubsan32 -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-m32 $(SANITIZE_UB)" -DZELKOR_TESTS=ON -DZELKOR_FUZZ=OFF $(SETTINGS) >/dev/null
	cmake --build build-ubsan32 -j $(JOBS) --target zelkor-tests

# The unit tests with assertions on: the position's consistency after every
# make and unmake, the bounds of the per-ply tables.
build-checked: deps-test
	cmake -S . -B build-checked -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-g" -DZELKOR_TESTS=ON -DZELKOR_FUZZ=OFF -DZELKOR_WERROR=$(WERROR) -DZELKOR_CHECKED=ON >/dev/null
	cmake --build build-checked -j $(JOBS) --target zelkor-tests

# libFuzzer targets of fuzz/, built with clang.
build-fuzz: deps-test
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=$(SANITIZE) -fsanitize=fuzzer-no-link" -DZELKOR_TESTS=OFF -DZELKOR_FUZZ=ON $(SETTINGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target zelkor-fuzz-line zelkor-fuzz-command_stream

# The WebAssembly build with Debian's emscripten, whose tools need node to
# find Debian's JavaScript packages: build-wasm/zelkor.js and zelkor.wasm
# (the engine module), build-wasm/zelkor and zelkor-uci (the engine under
# node as a UCI program) and the tools, each run by node. The module is
# copied into web/engine/, which serves it to pages.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
wasm: deps-wasm
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS= -DZELKOR_TESTS=OFF -DZELKOR_FUZZ=OFF $(SETTINGS) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build build-wasm -j $(JOBS)
	cp build-wasm/zelkor.js build-wasm/zelkor.wasm web/engine/

# The default mode's quit ends with status 1, its long-standing rule: that
# is a normal end here, not a failure of make.
run: build64
	./build/zelkor $(ARGS) || [ $$? -eq 1 ]

# The browser tests skip, saying so, where chromium cannot be installed.
test: all build-asan build-ubsan32 build-checked build-fuzz wasm web-site
	-@./tools/install-deps.sh browser
	@./tests/run_all.sh

# The fast tier: build/ alone, then the layer and format checks, its unit
# tests, the bench signature, the perft suite and the protocol transcripts
# side by side (tests/check.sh), one summary line.
check: deps-test
	@./tests/check.sh

# Every C++ file of the project in the style of .clang-format.
FORMATTED = $(shell git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'tools/*.cpp' 'fuzz/*.cpp')
format:
	clang-format -i $(FORMATTED)
format-check: deps-test
	@clang-format --dry-run --Werror $(FORMATTED) && echo "clang-format: $(words $(FORMATTED)) files clean"

deps:
	@./tools/install-deps.sh

deps-test:
	@./tools/install-deps.sh test

deps-wasm:
	@./tools/install-deps.sh wasm

deps-web:
	@./tools/install-deps.sh web

clean:
	rm -rf build build32 build-asan build-ubsan32 build-checked build-fuzz build-deb build-wasm build-web web/engine/zelkor.js web/engine/zelkor.wasm

# `make games`: a match of ENGINE against OPP in tools/games (options in its README),
# e.g. make games ENGINE=build/zelkor OPP=stockfish:1800 GAMES=40 TC=10+0.1
ENGINE ?= build/zelkor
OPP ?= stockfish
GAMES ?= 4
TC ?= 1+0.01
.PHONY: games
games: $(if $(filter build/%,$(ENGINE) $(OPP)),build64) $(if $(filter build32/%,$(ENGINE) $(OPP)),build32)
	@./tools/games/setup.sh
	cd tools/games && npm ci --silent
	node tools/games/match.js --engine '$(ENGINE)' --opponent '$(OPP)' --games $(GAMES) \
	  $(if $(MOVETIME),--movetime $(MOVETIME),$(if $(NODES),--nodes $(NODES),--tc $(TC))) \
	  $(if $(filter 1,$(PONDER)),--ponder) $(if $(ELO),--elo $(ELO)) \
	  $(if $(CONCURRENCY),--concurrency $(CONCURRENCY)) $(if $(OUT),--out '$(OUT)') $(GAMES_FLAGS)

# `make bench`: fixed searches of the x86-64 engine; the total node count is
# the signature both builds must reproduce.
.PHONY: bench
bench: build64
	./build/zelkor bench

# `make soak`: 2000 position + go depth 4 pairs and a minute of go infinite in
# one process of each build, with the largest Hash option (tests/soak).
.PHONY: soak
soak: build64 build32
	./tests/soak/run.sh --full build/zelkor
	./tests/soak/run.sh --full build32/zelkor

# ---- installing -------------------------------------------------------------
# `make install` puts the x86-64 engine and its launcher zelkor-uci in
# $(PREFIX)/games, where Debian's chess engine packages put theirs (a game's
# programs go to games rather than bin), the manual page in share/man/man6
# (section 6, games) and the README and design notes in share/doc/zelkor.
# `make install32` installs the 32-bit programs as zelkor32 and zelkor32-uci
# with the same manual page and notes, so both can sit side by side.
# `make uninstall` removes every file that either of them installs.
PREFIX ?= /usr/local
DESTDIR ?=
VERSION := $(shell sed -n 's/^project.zelkor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
gamesdir = $(DESTDIR)$(PREFIX)/games
man6dir = $(DESTDIR)$(PREFIX)/share/man/man6
docdir = $(DESTDIR)$(PREFIX)/share/doc/zelkor
PROGRAM_NAMES = zelkor zelkor-uci zelkor32 zelkor32-uci
DOCS = README.md docs/DESIGN.md docs/performance-log.md
.PHONY: install install32 uninstall deb

# install-from BUILD_DIR SUFFIX: the engine and zelkor-uci of BUILD_DIR as
# zelkorSUFFIX and zelkorSUFFIX-uci, the manual page (generated in BUILD_DIR
# with the version) with a link for each program name, and the notes.
define install-from
	install -d -m 0755 $(gamesdir) $(man6dir) $(docdir)
	install -m 0755 $(1)/zelkor $(gamesdir)/zelkor$(2)
	install -m 0755 $(1)/zelkor-uci $(gamesdir)/zelkor$(2)-uci
	install -m 0644 $(1)/zelkor.6 $(man6dir)/zelkor.6
	$(if $(2),ln -sf zelkor.6 $(man6dir)/zelkor$(2).6)
	ln -sf zelkor.6 $(man6dir)/zelkor$(2)-uci.6
	install -m 0644 $(DOCS) $(docdir)
endef

install: build64
	$(call install-from,build,)

install32: build32
	$(call install-from,build32,32)

uninstall:
	rm -f $(addprefix $(gamesdir)/,$(PROGRAM_NAMES)) $(addprefix $(man6dir)/,$(addsuffix .6,$(PROGRAM_NAMES)))
	rm -f $(addprefix $(docdir)/,$(notdir $(DOCS)))
	rmdir $(docdir) 2>/dev/null || true

# `make deb`: zelkor_VERSION-REVISION_amd64.deb and ..._i386.deb in
# DEB_DIR, staged by packaging/deb/build.sh from the two builds.
DEB_REVISION = 1
DEB_DIR ?= build-deb
deb: build64 build32
	@./tools/install-deps.sh deb
	packaging/deb/build.sh build amd64 $(VERSION)-$(DEB_REVISION) $(DEB_DIR)
	packaging/deb/build.sh build32 i386 $(VERSION)-$(DEB_REVISION) $(DEB_DIR)

# `make web`: the page of web/ (board, games against the engine, analysis)
# built into build-web/site and served on localhost with the headers that
# make it cross-origin isolated; PORT=8080 by default (0: any free port).
.PHONY: web web-site deps-web
PORT ?= 8080
web-site: wasm deps-web
	node web/build.mjs
web: web-site
	node web/serve.mjs --port $(PORT)
