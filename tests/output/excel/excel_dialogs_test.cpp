// The options dialogs of the Excel exports: proposed paths, defaults, 参照 and
// the path's length limit.
#include <gtest/gtest.h>

#include "estimate/doc_fixture.h"
#include "output/excel/excel_dialogs.h"
#include "output/export_file.h"
#include "platform/file_dialog.h"
#include "platform/profile.h"

namespace dovtest {
namespace {

using namespace dov;
using namespace dov::excel_ids;

// Answers the save-as dialog with a path (UTF-8) and records what it was asked.
class OneFileAnswer : public FileDialogRunner {
 public:
  // The answer is installed as the file dialog runner while it lives; the destructor sets the
  // runner to null rather than to any earlier one.
  explicit OneFileAnswer(std::string utf8) : answer_(std::move(utf8)) { SetFileDialogRunner(this); }
  ~OneFileAnswer() override { SetFileDialogRunner(nullptr); }
  // Each call records the spec it was given and answers with the J form of the stored path, always
  // returning true as if the user chose Save.
  bool Run(const FileDialogSpec& s, std::string& path) override {
    spec = s;
    path = J(answer_);
    return true;
  }
  FileDialogSpec spec;

 private:
  std::string answer_;
};

TEST(ProposedOutputPath, ReplacesTheExtensionEverywhereAndNeverProposesTheDocument) {
  EXPECT_EQ(ProposedOutputPath("C:\\WORK\\A.DOV", "DOV", "XLSX", J("内訳書.XLSX")), "C:\\WORK\\A.XLSX");
  // Every upper-case occurrence is replaced, folder names as well: DOVDATA becomes XLSXDATA.
  EXPECT_EQ(ProposedOutputPath("C:\\DOVDATA\\A.DOV", "DOV", "XLSX", ""), "C:\\XLSXDATA\\A.XLSX");
  EXPECT_EQ(ProposedOutputPath("C:\\WORK\\A.TTL", "TTL", "XLSX", ""), "C:\\WORK\\A.XLSX");
  EXPECT_EQ(ProposedOutputPath("/w/DOVS/a.DOV", "DOV", "TXT", ""), "/w/TXTS/a.TXT");
  // With no path the default name is proposed in the documents folder; with no default name
  // either, the proposal is empty.
  EXPECT_EQ(ProposedOutputPath("", "DOV", "XLSX", J("内訳書.XLSX")), DocumentsFolder() + J("内訳書.XLSX"));
  EXPECT_EQ(ProposedOutputPath("", "DOV", "XLSX", ""), "");
  // A lower-case extension holds no "DOV": the export is not proposed over the estimate.
  EXPECT_EQ(ProposedOutputPath("C:\\work.d\\a.dov", "DOV", "XLSX", ""), "C:\\work.d\\a.XLSX");
  EXPECT_EQ(ProposedOutputPath("/w/a.dov", "DOV", "TXT", ""), "/w/a.TXT");
  // A path with no extension gets the new one appended.
  EXPECT_EQ(ProposedOutputPath("C:\\work\\a", "DOV", "XLSX", ""), "C:\\work\\a.XLSX");
  // A name that holds the extension: the proposal still ends in the export's own.
  EXPECT_EQ(ProposedOutputPath(J("/w/見積 DOV版.dov"), "DOV", "TXT", ""), J("/w/見積 TXT版.TXT"));
  // A suffix goes just before the new extension, after the name with its replaced text.
  EXPECT_EQ(ProposedOutputPath(J("/w/見積 DOV版.dov"), "DOV", "XLSX", "", J("単価表")), J("/w/見積 XLSX版単価表.XLSX"));
  // "表" is 0x95 0x5C: its second byte is no folder separator, and no match starts inside it.
  EXPECT_EQ(ProposedOutputPath(J("C:\\表DOV\\見積.DOV"), "DOV", "XLSX", ""), J("C:\\表XLSX\\見積.XLSX"));
  // The unit-price tables: the estimate's name and 単価表, beside the breakdown's
  // workbook or text, never the same file.
  EXPECT_EQ(ProposedOutputPath("C:\\WORK\\A.DOV", "DOV", "XLSX", "", J("単価表")), J("C:\\WORK\\A単価表.XLSX"));
  EXPECT_EQ(ProposedOutputPath(J("/w/見積.DOV"), "DOV", "TXT", "", J("単価表")), J("/w/見積単価表.TXT"));
  // A dot in a folder name is not an extension: 見積.d stays and only the file's own extension
  // changes.
  EXPECT_EQ(ProposedOutputPath(J("/home/u/見積.d/見積.dov"), "DOV", "XLSX", "", J("単価表")),
            J("/home/u/見積.d/見積単価表.XLSX"));
  EXPECT_EQ(ProposedOutputPath("/home/u/a", "DOV", "XLSX", "", J("単価表")), J("/home/u/a単価表.XLSX"));
  // With no path and a suffix, the default name is used as given, not suffixed again.
  EXPECT_EQ(ProposedOutputPath("", "DOV", "XLSX", J("単価表.XLSX"), J("単価表")), DocumentsFolder() + J("単価表.XLSX"));
}

class ExcelDialogTest : public DocTest {};

// The defaults are 備考1 ticked, landscape, one line, no cover and labour not in persons; 参照 must
// write the chosen file into the path box while leaving the clicked boxes as they were.
TEST_F(ExcelDialogTest, BreakdownDialogStartsFromTheDefaultsAndBrowseKeepsTheBoxes) {
  CDovDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetPathName(TempPath("A.DOV"), false);
  const std::string proposed = TempPath("A.XLSX");
  OneFileAnswer answer("C:\\OUT\\B.XLSX");
  dialogs_.Expect(209)
      .ExpectText(kPath, proposed)
      .Inspect([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kRemark1), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kLandscape), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kTwoLine), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(kCover), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(kLabourPersons), 0);
      })
      .Click(kRemark1)
      .Click(kPortrait)
      .Click(kCover)
      .Click(kBrowse)
      .ExpectText(kPath, "C:\\OUT\\B.XLSX")
      .Inspect([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kRemark1), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(kPortrait), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kCover), 1);
      })
      .Ok();
  ExcelDialog dlg(doc.GetPathName());
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(answer.spec.defaultExt, "XLSX");
  EXPECT_FALSE(answer.spec.open);
  // The browse dialog is a save dialog that asks before overwriting, seeded with the proposed
  // path.
  EXPECT_TRUE(answer.spec.overwritePrompt);
  EXPECT_EQ(answer.spec.filter, "EXCEL2007(*.XLSX)|*.XLSX||");
  EXPECT_EQ(answer.spec.initialName, proposed);
  EXPECT_EQ(dlg.m_Path, "C:\\OUT\\B.XLSX");
  EXPECT_EQ(dlg.m_Remark1, 0);
  // Portrait is stored as 1 in m_Orientation.
  EXPECT_EQ(dlg.m_Orientation, 1);
  EXPECT_EQ(dlg.m_Cover, 1);
}

TEST_F(ExcelDialogTest, UnsavedEstimateProposalsAndThePathLimit) {
  CDovDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // An unsaved estimate makes each dialog propose its own default name in the user folder: 内訳書 for
  // 209, 単価表 for 210, 集計表 for 211.
  dialogs_.Expect(209).ExpectText(kPath, U(UserFolder()) + "内訳書.XLSX").Cancel();
  ExcelDialog breakdown;
  EXPECT_EQ(breakdown.DoModal(), IDCANCEL);
  dialogs_.Expect(210)
      .ExpectText(kPath, U(UserFolder()) + "単価表.XLSX")
      .SetText(kPath, std::string(300, 'a'))
      .Ok()
      .Inspect([](CDialog& d) {
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.GetDlgItemText(kPath), std::string(300, 'a')) << "nothing cut";
      })
      .SetText(kPath, std::string(255, 'a'))
      .Ok();
  prompter_.Expect(Answer::kOk, "ファイル名は UTF-8 で 255 バイト以内で入力してください。");
  CDaikaExcelDialog daika;
  ASSERT_EQ(daika.DoModal(), IDOK);
  EXPECT_EQ(daika.m_Path, std::string(255, 'a'));
  dialogs_.Expect(211).ExpectText(kPath, U(UserFolder()) + "集計表.XLSX").Cancel();
  CTExcelDialog totals;
  EXPECT_EQ(totals.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace dovtest
