// The switch to the labour-cost mode adds the calculation rows the master's
// templates give, and says which template the master lacks.
#include <QTest>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "settings/option_dialogs.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

using dov::RowRecord;

struct SavedRowFigures {
  std::string name;
  double amount;
  bool operator==(const SavedRowFigures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SavedRowFigures& r) { return out << r.name << " " << r.amount; }

// 複合単価か労務費計上して積算を選択, 複合単価で表示計算する unticked (the rows not
// kept), confirmed, with a master that has the 労務費1 template and lacks the one
// of 付属品計算1 (row 2 of category 14): the labour rows are added after the rows
// that need them and the item totals keep their labour; the message names the
// template the master lacks. With the template there, its rows are added too and
// nothing is said.
class GeneratedRowsFlowTest : public ProgramTest {
 protected:
  // Item `item` of a saved estimate, row by row: 品名 and 金額.
  static std::vector<SavedRowFigures> ItemFigures(const std::string& file, int item) {
    std::vector<SavedRowFigures> rows;
    for (int r = 1;; ++r) {
      const std::string row = SavedRow(file, dov::Format("%04d%04d", item, r));
      if (row.empty()) break;
      rows.push_back({dov::ToUtf8(RowRecord::Trimmed(row, 5)), RowRecord::Number(row, 17)});
    }
    return rows;
  }
};

TEST_F(GeneratedRowsFlowTest, TheSwitchToLabourCostsAddsTheRowsTheMasterHasAndSaysWhichItLacks) {
  const std::string settings = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei));
  const std::string composite = dovqttest::ReadFile(settings);
  ASSERT_EQ(composite.size(), 1024u);
  for (const bool accessoryTemplate : {false, true}) {
    SCOPED_TRACE(accessoryTemplate ? "with the 付属品計算1 template" : "without the 付属品計算1 template");
    WriteBytes(settings, composite);  // the switch wrote the labour-cost mode
    const std::string master = Path("ﾏｽﾀｰ.mst");
    WriteBytes(master, TemplateMasterFileBytes(accessoryTemplate));
    const std::string file = Path(accessoryTemplate ? "全部.DOV" : "付属品なし.DOV");
    WriteBytes(file, LabourNeedsEstimateFileBytes());
    ASSERT_TRUE(Open(file));
    const QString lacking = QString::fromUtf8("付属品計算1（分類 14）");
    answers_.ClearSeen();
    answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::option_ids::kComposite); }));
    answers_.Next(ClickMessage("OK", "実行すると元には戻りません。"));
    answers_.Next(ClickMessage("OK", "マスターファイルの計算分類の２行目を追加入力します。"));
    if (!accessoryTemplate) answers_.Next(ClickMessage("OK", lacking));
    FocusGrid();
    ASSERT_TRUE(Menu(32805));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_FALSE(answers_.Seen().join(" | ").contains(QString::fromUtf8("２行目がありません")) && accessoryTemplate)
        << "a lacking template was said though the master has every one";
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = dovqttest::ReadFile(file);

    // Rows at quantity x 単価; labour rows at Σ 拾出数量 x 歩掛 people of 18,000
    // (1 x 0.5 + 100 x 0.01 = 1.5; 24 x 0.2 = 4.8); the accessory row, where the
    // master has its template, after the cable that needs it (5 % of 37,000) and
    // before the labour.
    std::vector<SavedRowFigures> item1{{"分電盤", 185000}, {"ＶＶＦケーブル", 37000}, {"労務費", 27000}};
    if (accessoryTemplate) item1.insert(item1.begin() + 2, {"付属品", 1850});
    double sum1 = 0;
    for (const auto& r : item1) sum1 += r.amount;
    item1.push_back({"小計", sum1});
    const std::vector<SavedRowFigures> item2{{"照明器具", 444000}, {"労務費", 86400}, {"小計", 530400}};
    EXPECT_EQ(ItemFigures(saved, 1), item1);
    EXPECT_EQ(ItemFigures(saved, 2), item2);
    ExpectSettledEstimate(file);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
  }
}

}  // namespace
}  // namespace e2e
