// The estimate's reports only read it: printing, the text and the Excel exports
// leave the saved file as it was, also with items that have no rows.
#include <gtest/gtest.h>

#include "output/excel/excel_dialogs.h"
#include "output/print/print_dialogs.h"
#include "output/print/print_fixture.h"
#include "platform/print.h"
#include "platform/window.h"

namespace dovtest {
namespace {

using namespace dov::print_dialog_ids;

// Adds to PrintTest a way to snapshot the estimate, so a test can compare the saved bytes from
// before a report runs with those from after it.
class OutputsKeepEstimateTest : public PrintTest {
 protected:
  // The estimate saved as it stands; the file's bytes.
  std::string Saved(const std::string& name) {
    const std::string path = TempPath(name);
    // A failed save is reported without stopping the test, and the bytes then at the path are
    // still returned for the comparison.
    EXPECT_TRUE(doc_->OnSaveDocument(path));
    return ReadFileBytes(path);
  }
};

// Seven reports, each run twice (recalcNeeded clear, then set), which makes fourteen runs in all.
TEST_F(OutputsKeepEstimateTest, EveryReportLeavesTheSavedFileAsItWas) {
  struct Case {
    const char* name;
    int command;
    std::function<void(ScriptedDialogs&, const std::string&)> answer;
  };
  const Case cases[] = {
      {"EXCEL出力", 32893,
       [](ScriptedDialogs& d, const std::string& out) { d.Expect(209).SetText(dov::excel_ids::kPath, out).Ok(); }},
      {"EXCEL出力 表紙付", 32893,
       [](ScriptedDialogs& d, const std::string& out) {
         d.Expect(209).SetText(dov::excel_ids::kPath, out).Click(dov::excel_ids::kCover).Ok();
       }},
      {"単価表EXCEL出力", 32894,
       [](ScriptedDialogs& d, const std::string& out) { d.Expect(210).SetText(dov::excel_ids::kPath, out).Ok(); }},
      {"テキストファイル出力", 32808,
       [](ScriptedDialogs& d, const std::string& out) { d.Expect(IDD_TEXT).SetText(IDC_PATH, out).Ok(); }},
      {"単価表テキストファイル出力", 32848,
       [](ScriptedDialogs& d, const std::string& out) { d.Expect(IDD_DAIKA_TEXT).SetText(IDC_PATH, out).Ok(); }},
      {"印刷プレビュー", dov::ID_FILE_PRINT_PREVIEW,
       [](ScriptedDialogs& d, const std::string&) { d.Expect(IDD_INSATU).Ok(); }},
      {"複合単価表印刷", dov::ID_FILE_PRINT,
       [](ScriptedDialogs& d, const std::string&) { d.Expect(IDD_INSATU).Click(IDC_FUKUGOU).Ok(); }},
  };
  // Numbers the output paths out1 to out14, so no run writes over a file that an earlier run left.
  int run = 0;
  for (const Case& c : cases) {
    for (int marked : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (marked ? " (marked for recalculation)" : ""));
      // Drops the host, the view and the document in this order and then reopens, so each run
      // starts on a fresh estimate that no earlier report has touched.
      host_.reset();
      view_.reset();
      doc_.reset();
      OpenView(true);
      // Items 1-3 and 7: items 4-6 have no rows.
      for (int item : {1, 2, 3, 7}) AddRows(item, 3);
      const std::string before = Saved("before.DOV");
      // The flag is set only after the 'before' snapshot, so the comparison also covers a report
      // run on an estimate marked for recalculation.
      doc_->recalcNeeded = marked;
      backend_.previewRequests = {1, 2, 3, 4};
      // The dialog answer is scripted before the command is dispatched; a Pending() of zero
      // afterwards shows that the expected dialog was actually shown and answered.
      c.answer(dialogs_, TempPath("out" + std::to_string(++run)));
      dov::Dispatch([&] { view_->OnCommand(c.command); });
      EXPECT_EQ(dialogs_.Pending(), 0u);
      const std::string after = Saved("after.DOV");
      // Compared with == so that a failure prints the two sizes rather than the bytes of both
      // files.
      EXPECT_TRUE(after == before) << after.size() << " bytes, before " << before.size();
      EXPECT_EQ(doc_->itemCount, 7);
    }
  }
}

}  // namespace
}  // namespace dovtest
