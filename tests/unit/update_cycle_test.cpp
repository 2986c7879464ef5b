/*
 * Tests the update cycle's decisions as plain functions. They cover how the shut-down method text
 * maps to asking the user, a stop action and waiting; which prompt starts and ends a cycle; which
 * tail the download question takes; and when a stopped product is restarted. Each test feeds
 * combinations of flags and compares the returned plan, prompt or text.
 */
#include "update/UpdateCycle.h"

#include <gtest/gtest.h>

namespace stub {
namespace {

// One row of the method table: the method text and whether the product's path is known, then the
// three expected plan fields.
struct ShutDownCase {
  const char* method;
  bool productKnown;
  bool askUser;
  ShutDownAction action;
  bool waitForEnd;
};

// Method texts must match exactly, letter case and trailing blanks included. Any other text falls
// back to asking the user and waiting. When the product's path is unknown, every method plans no
// question, no action and no wait.
TEST(UpdateCycle, ShutDownPlanForEachMethod) {
  const ShutDownCase cases[] = {
      {"Issue a Message Box", true, true, ShutDownAction::kNothing, true},
      {"Using WM_CLOSE", true, false, ShutDownAction::kClose, true},
      {"Using WM_QUIT", true, false, ShutDownAction::kQuit, true},
      {"Using Terminate Process", true, false, ShutDownAction::kTerminate, true},
      {"Don't Shut Down", true, false, ShutDownAction::kNothing, false},
      // Unknown methods still wait, and the user is asked to close the product.
      {"", true, true, ShutDownAction::kNothing, true},
      {"using wm_close", true, true, ShutDownAction::kNothing, true},
      {"Using WM_CLOSE ", true, true, ShutDownAction::kNothing, true},
      {"Kill it", true, true, ShutDownAction::kNothing, true},
      // A product whose path could not be made is neither asked for nor stopped.
      {"Using Terminate Process", false, false, ShutDownAction::kNothing, false},
      {"Issue a Message Box", false, false, ShutDownAction::kNothing, false},
      {"Kill it", false, false, ShutDownAction::kNothing, false},
  };
  for (const ShutDownCase& c : cases) {
    const ShutDownPlan plan = PlanShutDown(c.method, c.productKnown);
    EXPECT_EQ(plan.askUser, c.askUser) << '"' << c.method << "\" known=" << c.productKnown;
    EXPECT_EQ(plan.action, c.action) << '"' << c.method << "\" known=" << c.productKnown;
    EXPECT_EQ(plan.waitForEnd, c.waitForEnd) << '"' << c.method << "\" known=" << c.productKnown;
  }
}

// A question comes only when asking is on and the check is not interactive; force turns that
// question into a notice.
TEST(UpdateCycle, QuestionPromptAsksOnlyInAutomaticChecks) {
  struct Case {
    bool ask, force, interactive;
    Prompt want;
  };
  const Case cases[] = {
      {false, false, false, Prompt::kNone},   {false, true, false, Prompt::kNone},
      {true, false, false, Prompt::kQuestion}, {true, true, false, Prompt::kNotice},
      {true, false, true, Prompt::kNone},     {true, true, true, Prompt::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuestionPrompt(c.ask, c.force, c.interactive), c.want) << c.ask << c.force << c.interactive;
}

// Nothing shows unless the install succeeded and either informFinish or interactive is set.
// restart then chooses a question over a notice.
TEST(UpdateCycle, ClosingPromptOnlyAfterSuccessWhenToldOrAsked) {
  struct Case {
    bool installed, informFinish, interactive, restart;
    Prompt want;
  };
  const Case cases[] = {
      {false, true, true, true, Prompt::kNone},     {true, false, false, true, Prompt::kNone},
      {true, true, false, false, Prompt::kNotice},  {true, false, true, false, Prompt::kNotice},
      {true, true, false, true, Prompt::kQuestion}, {true, false, true, true, Prompt::kQuestion},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClosingPrompt(c.installed, c.informFinish, c.interactive, c.restart), c.want)
        << c.installed << c.informFinish << c.interactive << c.restart;
}

// The two flags pick one of four tails: false/false the first, true/false the second, false/true
// the third and true/true the fourth. PROG_NAME is replaced in the head and in the chosen tail.
TEST(UpdateCycle, DownloadQuestionTextPicksItsTail) {
  const DownloadTexts texts{"Update PROG_NAME? ", "[12]", "[13 PROG_NAME]", "[18]", "[19]"};
  EXPECT_EQ(DownloadQuestionText(texts, false, false, "Demo"), "Update Demo? [12]");
  EXPECT_EQ(DownloadQuestionText(texts, true, false, "Demo"), "Update Demo? [13 Demo]");
  EXPECT_EQ(DownloadQuestionText(texts, false, true, "Demo"), "Update Demo? [18]");
  EXPECT_EQ(DownloadQuestionText(texts, true, true, "Demo"), "Update Demo? [19]");
  // Only the exact word is replaced.
  EXPECT_EQ(DownloadQuestionText({"prog_name PROG_NAMES", "", "", "", ""}, false, false, "X"), "prog_name XS");
}

// A restart needs the first argument set, the product to have been running (second) and to no
// longer run (third).
TEST(UpdateCycle, RestartOnlyWhatTheAgentStopped) {
  EXPECT_TRUE(RestartDue(true, true, false));
  EXPECT_FALSE(RestartDue(false, true, false));
  EXPECT_FALSE(RestartDue(true, false, false));  // it was not running
  EXPECT_FALSE(RestartDue(true, true, true));    // it still runs (Don't Shut Down)
}

}  // namespace
}  // namespace stub
