// The multipliers and the attack table of magics.h, the table computed at
// compile time from the multipliers alone.
#include "movegen/magics.h"

#include <array>
#include <bit>

namespace {

// Printed by tools/find_magics.cpp: for each square, no two sets of pieces
// on its blocking squares with different attack sets share an index.
constexpr u64 bishop_multipliers[64] = {
    0x10102002004a1420ULL, 0x8020040400584008ULL, 0x10510800811201c8ULL, 0x5204042080000088ULL, 0x2204106880000002ULL,
    0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200a02020ULL, 0x1500241990010e00ULL, 0x8001200182020a40ULL,
    0x40004101030b0000ULL, 0x8002041042000100ULL, 0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020a00ULL,
    0x8000088400880520ULL, 0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL, 0x0006e080100c3040ULL,
    0x0501044a11041800ULL, 0x9020300008004045ULL, 0x0894080000220040ULL, 0x1001010083104000ULL, 0x5004030040900080ULL,
    0x000400422c012400ULL, 0x0002128698404812ULL, 0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL,
    0x1010202020180080ULL, 0xa010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802a02020000b098ULL,
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488a00ULL, 0x2000081104004040ULL,
    0x4c8e029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL, 0x0000822802400008ULL, 0x00008a0101600000ULL,
    0x3040003412080021ULL, 0x3040290220884800ULL, 0x4a1500401041004aULL, 0x8010200282020781ULL, 0x0020203142209091ULL,
    0x0070300600902110ULL, 0x0040808800b62048ULL, 0x0000810400c44420ULL, 0x00080400440c0441ULL, 0x8340080020840411ULL,
    0x0000000104208200ULL, 0x0000800810d00080ULL, 0x0400530411080200ULL, 0x4040702400932244ULL,
};

// A ray's squares up to and including its nearest piece, and the ray's
// squares that can block: all but its last.
template <RayDir D> constexpr u64 ray_attacks(const masks_detail::Table& ray, int s, u64 occupied) {
  const int blocker = nearest_blocker<D>(ray, s, occupied);
  return blocker < 0 ? ray[s] : ray[s] & ~ray[blocker];
}
template <RayDir D> constexpr u64 ray_blocking(const masks_detail::Table& ray, int s) {
  if (!ray[s]) return 0;
  const int last = D == RayDir::Up ? highest_square(ray[s]) : lowest_square(ray[s]);
  return ray[s] & ~square_bit[last];
}

constexpr u64 diagonal_attacks(int s, u64 occupied) {
  using enum RayDir;
  return ray_attacks<Up>(ray_north_east, s, occupied) | ray_attacks<Up>(ray_north_west, s, occupied) |
         ray_attacks<Down>(ray_south_east, s, occupied) | ray_attacks<Down>(ray_south_west, s, occupied);
}
constexpr u64 diagonal_blocking(int s) {
  using enum RayDir;
  return ray_blocking<Up>(ray_north_east, s) | ray_blocking<Up>(ray_north_west, s) |
         ray_blocking<Down>(ray_south_east, s) | ray_blocking<Down>(ray_south_west, s);
}

// A square's table has one entry per set of its blocking squares: the
// product's top 64 - shift bits index it.
constexpr int shift_of(u64 mask) { return 64 - std::popcount(mask); }

// Squares have 5 to 9 blocking squares: 5248 entries in all.
constexpr int TABLE_SIZE = 5248;

// Every square's attack sets, each square's block from its offset on.
struct AttackBlocks {
  std::array<u64, TABLE_SIZE> attacks{};
  std::array<u32, 64> offset{};
};

constexpr AttackBlocks blocks() {
  AttackBlocks t{};
  u32 offset = 0;
  for (int s = 0; s < 64; ++s) {
    const u64 mask = diagonal_blocking(s);
    const int shift = shift_of(mask);
    t.offset[s] = offset;
    // Every subset of the mask, by the carry-rippler.
    u64 occupied = 0;
    do {
      t.attacks[offset + ((occupied * bishop_multipliers[s]) >> shift)] = diagonal_attacks(s, occupied);
      occupied = (occupied - mask) & mask;
    } while (occupied);
    offset += u32{1} << (64 - shift);
  }
  return t;
}

constexpr AttackBlocks bishop_blocks = blocks();

constexpr std::array<SliderMagic, 64> entries() {
  std::array<SliderMagic, 64> m{};
  for (int s = 0; s < 64; ++s) {
    const u64 mask = diagonal_blocking(s);
    m[s] = {mask, bishop_multipliers[s], bishop_blocks.attacks.data() + bishop_blocks.offset[s],
            static_cast<u32>(shift_of(mask))};
  }
  return m;
}

}  // namespace

constinit const std::array<SliderMagic, 64> bishop_magics = entries();
