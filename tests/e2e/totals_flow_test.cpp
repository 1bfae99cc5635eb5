// The totals window as a user meets it: totals built from estimate files by
// 積算ﾌｧｲﾙを変換, also from files that are not what they claim to be.
#include "e2e_support.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"
#include "totals/total_doc.h"

namespace e2e {
namespace {

class TotalsFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  }
};

TEST_F(TotalsFlowTest, ADamagedEstimateFileIsRefusedByNameAndTheTotalsStayAsTheyWere) {
  const std::string good = EstimateFileBytes();
  WriteBytes(Path("見積.DOV"), good);
  WriteBytes(Path("途中まで.DOV"), good.substr(0, good.size() / 3));
  WriteBytes(Path("別物.DOV"), std::string("\xFF\xFF\xFF\x7F", 4) + std::string(200, 'x'));
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  auto* doc = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  const int lines = doc->lineCount;
  ASSERT_GT(lines, 0);

  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"途中まで.DOV", "途中まで.DOV の末尾以降にアクセスしようとしました。"},
      {"別物.DOV", "予期しないファイル形式です。\n" + Path("別物.DOV") + " : 記録の数が正しくありません。"},
  };
  for (const auto& c : cases) {
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", "複合計算モード"));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::CSyuukeiDialog::IDC_PATH, QString::fromStdString(Path(c.file)));
    }));
    answers_.Next(ClickMessage("OK", QString::fromStdString(c.message)));
    ASSERT_TRUE(Menu(32815));
    EXPECT_EQ(answers_.Pending(), 0u) << c.file << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(doc->lineCount, lines) << c.file;
  }
}

// 集計表テキストファイル出力 named like the estimate still open beside the totals:
// refused as the estimate's own text export refuses it; the estimate file is kept.
TEST_F(TotalsFlowTest, TheTotalsTextIsNotWrittenOverAnOpenEstimate) {
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("見積.DOV")));
  const std::string estimate = dovqttest::ReadFile(Path("見積.DOV"));
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));

  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CTtextDialog::IDC_NAME, QString::fromStdString(Path("見積.DOV")));
  }));
  answers_.Next(ClickMessage("OK", "出力ファイル名が内訳書のファイルと同じです。"));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(Path("見積.DOV")), estimate);
}

}  // namespace
}  // namespace e2e
