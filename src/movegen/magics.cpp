// The multipliers and the attack tables of magics.h, all computed at compile
// time from the multipliers alone.
#include "movegen/magics.h"

#include <array>
#include <bit>

namespace {

// Printed by tools/find_magics.cpp: for each square, no two occupancies of its
// mask with different attack sets share an index.
constexpr u64 rook_multipliers[64] = {
    0x1080004008801020ULL, 0x0840092002c03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL, 0x4200100420080200ULL,
    0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL, 0x0404800084400220ULL, 0x0000401000402000ULL,
    0x0086001081220440ULL, 0x0408800800100280ULL, 0x000a001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL,
    0x0442000102105084ULL, 0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021d00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000a0001768104ULL, 0x0000800080204009ULL,
    0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL, 0x0442000a00049020ULL, 0x2100040080020080ULL,
    0x0800120400900148ULL, 0x0010040a00128541ULL, 0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL,
    0x0610008410800800ULL, 0x0400802402800800ULL, 0xc100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000a0020ULL, 0x0004080004008080ULL,
    0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL, 0x0088403882010200ULL, 0x0820400080210100ULL,
    0x0110910040a00300ULL, 0x0801100280080480ULL, 0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL,
    0x0091800041000080ULL, 0x0000209300488001ULL, 0x04c1002414824001ULL, 0x020020000b001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};
constexpr u64 bishop_multipliers[64] = {
    0xa010041108003100ULL, 0x006082020a002900ULL, 0x6810010619200000ULL, 0x08281a0520000408ULL, 0x0001104001000400ULL,
    0x0018901008048400ULL, 0x00040a0210245280ULL, 0x000200210808a402ULL, 0x9140048410821200ULL, 0x0800091010820041ULL,
    0x20504804832202c0ULL, 0x0100091401081000ULL, 0x8021011140000012ULL, 0x0810020804450400ULL, 0x208b0542109008a2ULL,
    0x0080084a08040204ULL, 0x0040e2a80811244cULL, 0x2505022008008108ULL, 0x0430220100420040ULL, 0x010a040420220040ULL,
    0x1105000290400000ULL, 0x0093001200822120ULL, 0x4000a62048043004ULL, 0x280120048a015004ULL, 0x006090002a020814ULL,
    0x44042000240800d0ULL, 0x01102800040a4400ULL, 0x1004080080220040ULL, 0x0001001011004024ULL, 0x0010044000805040ULL,
    0x0914041200820100ULL, 0x0004821012821480ULL, 0x0024040500c05021ULL, 0x0088611002080200ULL, 0x0116080a00040020ULL,
    0x4000020080080080ULL, 0x2450450140840040ULL, 0x0000880201484100ULL, 0x0222020404020092ULL, 0x8081110600002e00ULL,
    0x2842101105000801ULL, 0x1100809008001025ULL, 0x00020202221c0400ULL, 0x0422014022009020ULL, 0x0210046102100c00ULL,
    0xc004008082029102ULL, 0x00aa461801101200ULL, 0x0404080080201108ULL, 0x020542108c205002ULL, 0x0410544804100100ULL,
    0x0040910841100000ULL, 0x0400200042021100ULL, 0x00004204850400c0ULL, 0x0200100410a42102ULL, 0x1040020801210102ULL,
    0x0805040410420000ULL, 0x2884804130100200ULL, 0x800c262201242000ULL, 0x1058000194108800ULL, 0x0014221054420204ULL,
    0x0104000012a02200ULL, 0x0200881003300100ULL, 0x0140400202840100ULL, 0x0402020801010201ULL,
};

// A ray's squares up to its nearest piece: the lowest one on a ray towards
// higher squares, the highest on one towards lower squares.
constexpr u64 ray_attacks(const masks_detail::Table& ray, int s, u64 occupied, bool up) {
  const u64 blockers = ray[s] & occupied;
  if (!blockers) return ray[s];
  const int first = up ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
  return ray[s] & ~ray[first];
}
// A ray's squares that can block: all but its last.
constexpr u64 ray_blocking(const masks_detail::Table& ray, int s, bool up) {
  if (!ray[s]) return 0;
  const int last = up ? 63 - std::countl_zero(ray[s]) : std::countr_zero(ray[s]);
  return ray[s] & ~(u64{1} << last);
}

struct Rays {
  u64 (*attacks)(int s, u64 occupied);
  u64 (*blocking)(int s);
};
constexpr Rays straight_rays{[](int s, u64 occupied) {
                               return ray_attacks(ray_north, s, occupied, true) |
                                      ray_attacks(ray_south, s, occupied, false) |
                                      ray_attacks(ray_east, s, occupied, true) |
                                      ray_attacks(ray_west, s, occupied, false);
                             },
                             [](int s) {
                               return ray_blocking(ray_north, s, true) | ray_blocking(ray_south, s, false) |
                                      ray_blocking(ray_east, s, true) | ray_blocking(ray_west, s, false);
                             }};
constexpr Rays diagonal_rays{[](int s, u64 occupied) {
                               return ray_attacks(ray_north_east, s, occupied, true) |
                                      ray_attacks(ray_north_west, s, occupied, true) |
                                      ray_attacks(ray_south_east, s, occupied, false) |
                                      ray_attacks(ray_south_west, s, occupied, false);
                             },
                             [](int s) {
                               return ray_blocking(ray_north_east, s, true) | ray_blocking(ray_north_west, s, true) |
                                      ray_blocking(ray_south_east, s, false) | ray_blocking(ray_south_west, s, false);
                             }};

// Every square's attack sets, each square's block from its offset on, with
// the masks.
template <int Size> struct AttackBlocks {
  std::array<u64, Size> attacks{};
  std::array<u64, 64> mask{};
  std::array<u32, 64> offset{};
};

constexpr u32 shift_of(u64 mask) { return static_cast<u32>(64 - std::popcount(mask)); }

template <int Size> constexpr AttackBlocks<Size> blocks(const u64 (&multipliers)[64], const Rays& rays) {
  AttackBlocks<Size> t{};
  u32 offset = 0;
  for (int s = 0; s < 64; ++s) {
    const u64 mask = rays.blocking(s);
    const u32 shift = shift_of(mask);
    t.mask[s] = mask;
    t.offset[s] = offset;
    // Every subset of the mask, by the carry-rippler.
    u64 occupied = 0;
    do {
      t.attacks[offset + ((occupied * multipliers[s]) >> shift)] = rays.attacks(s, occupied);
      occupied = (occupied - mask) & mask;
    } while (occupied);
    offset += u32{1} << (64 - shift);
  }
  return t;
}

// Rook squares have 10 to 12 blocking squares, bishop squares 5 to 9.
constexpr auto rook_blocks = blocks<102400>(rook_multipliers, straight_rays);
constexpr auto bishop_blocks = blocks<5248>(bishop_multipliers, diagonal_rays);

template <int Size>
constexpr std::array<SliderMagic, 64> entries(const AttackBlocks<Size>& t, const u64 (&multipliers)[64]) {
  std::array<SliderMagic, 64> m{};
  for (int s = 0; s < 64; ++s) m[s] = {t.mask[s], multipliers[s], t.attacks.data() + t.offset[s], shift_of(t.mask[s])};
  return m;
}

}  // namespace

constinit const std::array<SliderMagic, 64> rook_magics = entries(rook_blocks, rook_multipliers);
constinit const std::array<SliderMagic, 64> bishop_magics = entries(bishop_blocks, bishop_multipliers);
