// The search's self-check texts: fixed output that GUIs and the transcripts
// see, pinned here byte for byte.
#include <gtest/gtest.h>

#include "../support/search_support.h"
#include "search/self_check.h"

using namespace search_test;

namespace {

class SelfCheck : public SearchFixture {};

TEST_F(SelfCheck, KeyLostAndLineScoreTexts) {
  load(START_FEN);
  TestHost& host = search().host;
  host.diagnostics.clear();
  ctx().root.root_key ^= 1;
  Test_Deepening(ctx());
  EXPECT_EQ(host.diagnostics, "\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");

  PvLine line{};
  line.score_move = 5;
  host.diagnostics.clear();
  check_root_line(ctx(), WHITE, 5, line);
  EXPECT_EQ(host.diagnostics, "");
  check_root_line(ctx(), WHITE, 6, line);
  check_root_line(ctx(), BLACK, 6, line);
  EXPECT_EQ(host.diagnostics, "ERROR white value \nERROR black value \n");
}

}  // namespace
