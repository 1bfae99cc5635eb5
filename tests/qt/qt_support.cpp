#include "qt_support.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/cp932.h"
#include "platform/app.h"
#include "platform/doctemplate.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "qt/main_window.h"
#include "res/resource.h"

namespace dovqttest {

std::string OutputPath(const std::string& name) {
  const char* out = std::getenv("DOV_TEST_OUT");
  QString dir = out && *out ? QString::fromLocal8Bit(out) : QDir::tempPath();
  QDir().mkpath(dir);
  return (dir + "/" + QString::fromStdString(name)).toStdString();
}

std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

void WriteDefaultProgramFiles(const std::string& folder) {
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  std::string settings(1024, ' ');
  for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
  settings.replace(120, 3, "013");
  write("労務単価.rab", dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000")));
  write("設定.stt", settings);
  write("ヘッダー.hdr", std::string(256, ' '));
  write("表紙.frm", std::string(752, ' '));
}

QPoint CellPoint(dov::CDovView& view, int field, int screenRow) {
  dov::CDovDoc* doc = view.GetDocument();
  const int keepScreen = doc->currentScreenRow, keepField = view.currentField;
  doc->currentScreenRow = screenRow;
  view.SelectField(field);
  const dov::FieldGeometry g = view.fieldGeometry;
  doc->currentScreenRow = keepScreen;
  view.SelectField(keepField);
  return QPoint((g.x + 1) * view.cellWidth, g.textLine * view.linePitch + view.linePitch / 2);
}

std::string MasterRow(int category, int row, const std::string& name, const std::string& price) {
  std::string r = dov::RowRecord::Blank();
  r.replace(0, 8, dov::Format("%04d", category) + dov::Format("%04d", row));
  dov::RowRecord::SetText(r, 5, name);
  dov::RowRecord::SetText(r, 6, dov::Cp("CV 5.5sq"));
  dov::RowRecord::SetText(r, 11, "m");
  dov::RowRecord::SetRight(r, 13, price);
  dov::RowRecord::SetRight(r, 27, "1.0");
  return r;
}

void WriteMasterFile(const std::string& path, const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  std::ofstream(path, std::ios::binary) << w.Take();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void NewEstimateQtTest::SetUp() {
  QtProgramTest::SetUp();
  if (HasFatalFailure()) return;
  const std::string folder = dir_.path().toStdString();
  WriteDefaultProgramFiles(folder);
  shell_ = std::make_unique<dov::qt::QtShell>(interactive_);
  dov::SetProgramFolder(dov::FromUtf8(folder));
  ASSERT_TRUE(shell_->Start({}));
  window_ = shell_->Window();
  ASSERT_NE(window_, nullptr);
  window_->show();
  window_->Execute(dov::ID_FILE_NEW_MENU);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
  auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  grid_ = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
  ASSERT_NE(grid_, nullptr);
  view_ = dynamic_cast<dov::CDovView*>(grid_->View());
  ASSERT_NE(view_, nullptr);
  doc_ = view_->GetDocument();
  ASSERT_NE(doc_, nullptr);
}

dov::qt::ViewWidget* OpenThroughTemplate(dov::qt::MainWindow* window, int resourceId) {
  for (const auto& t : dov::CWinApp::Current()->DocManager().Templates()) {
    if (t->ResourceId() != resourceId) continue;
    if (!t->OpenDocumentFile("")) return nullptr;
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    return sub ? qobject_cast<dov::qt::ViewWidget*>(sub->widget()) : nullptr;
  }
  return nullptr;
}

}  // namespace dovqttest
