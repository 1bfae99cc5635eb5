/*
 * Drives a modeless find dialog through simulated keys and clicks, recording each handler call in
 * order and checking that Enter does nothing while the search text is empty. Also checks that a
 * font request is answered from the fixture's common-dialog script and is refused once no provider
 * is set.
 */
#include "platform/common_dialogs.h"

#include <gtest/gtest.h>

#include "platform/message.h"
#include "platform/window.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

class FindDialogTest : public DovTest {};

TEST_F(FindDialogTest, FindNextAndClosingReachTheHandler) {
  std::vector<std::string> events;
  // The handler sees every notification; IsTerminating is tested first so that closing is not also
  // read as a Find Next.
  auto find = dov::ShowFindDialog("", true, [&](dov::CFindReplaceDialog& d) {
    if (d.IsTerminating()) {
      events.push_back("closing");
    } else if (d.FindNext()) {
      events.push_back("next " + U(d.GetFindString()) + (d.SearchDown() ? " down" : " up"));
    }
  });
  ASSERT_TRUE(find.IsOpen());
  dov::CFindReplaceDialog& d = *find.Get();
  EXPECT_EQ(d.GetFocusId(), dov::CFindReplaceDialog::kFindWhat);
  EXPECT_FALSE(d.IsItemEnabled(dov::IDOK)) << "nothing to find yet";
  // With OK disabled, Enter reaches no handler.
  d.UserKey(dov::VK_RETURN);
  EXPECT_TRUE(events.empty());

  d.UserSetText(dov::CFindReplaceDialog::kFindWhat, J("照明 器具"));
  d.UserClick(dov::IDOK);
  // Enter presses OK again, so Find Next fires twice with the same text and direction.
  d.UserKey(dov::VK_RETURN);
  EXPECT_TRUE(find.IsOpen()) << "Find Next leaves the window open";
  d.UserKey(dov::VK_ESCAPE);
  EXPECT_EQ(events, (std::vector<std::string>{"next 照明 器具 down", "next 照明 器具 down", "closing"}));
  EXPECT_FALSE(find.IsOpen());
  EXPECT_TRUE(dov::OpenModelessDialogs().empty());
}

TEST_F(FindDialogTest, FontChoicesAnswerFromTheScript) {
  commonDialogs_.ExpectFont("IPAゴシック");
  dov::FontSpec f;
  EXPECT_TRUE(dov::AskFont(f));
  EXPECT_EQ(U(f.face), "IPAゴシック");
  // Passing nullptr removes the scripted provider, so the next request gets no answer.
  dov::SetCommonDialogs(nullptr);
  EXPECT_FALSE(dov::AskFont(f)) << "no window system: cancelled";
}

}  // namespace
}  // namespace dovtest
