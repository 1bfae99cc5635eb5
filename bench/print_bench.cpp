// Printing a full estimate (9,999 rows in 100 items): one breakdown page drawn as a
// preview asks for it (the walk from item 1), and one unit-price table page, whose
// walk recomputes every row before it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/number.h"
#include "platform/profile.h"

namespace {

// A printer that draws nothing: an A4 landscape page at 600 dpi.
class NullPrinterDc : public dov::Dc {
 public:
  void SelectFont(const dov::FontSpec& f) override { height_ = f.height; }
  dov::TextMetrics GetTextMetrics() override { return {height_, height_ / 2, 0}; }
  void SetTextColor(dov::Color) override {}
  void SetBkColor(dov::Color) override {}
  void SetBkTransparent(bool) override {}
  void TextOut(int, int, std::string_view text) override { bytes += text.size(); }
  void SetPen(dov::Color, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const dov::Rect&, dov::Color) override {}
  void Rectangle(const dov::Rect&) override {}
  int GetDeviceCaps(dov::DeviceCap cap) override {
    return cap == dov::DeviceCap::kHorzSize ? 297 : cap == dov::DeviceCap::kLogPixelsX ? 600 : 0;
  }
  bool IsPrinting() const override { return true; }
  size_t bytes = 0;

 private:
  int height_ = 16;
};

struct Estimate {
  std::string dir;
  std::unique_ptr<dov::CDovDoc> doc;
  std::unique_ptr<dov::CDovView> view;

  Estimate() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovbench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    dov::SetProgramFolder(dir);
    std::string labour(45, '\0');
    labour.replace(0, 26, " 1 Electrician    18000");
    Write("労務単価.rab", labour);
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    Write("設定.stt", settings);
    Write("ヘッダー.hdr", std::string(256, ' '));
    Write("表紙.frm", std::string(752, ' '));
    doc = std::make_unique<dov::CDovDoc>();
    doc->OnNewDocument();
    for (int i = 0; i < 9999; ++i) {
      std::string row = dov::RowRecord::Blank();
      dov::RowRecord::SetItemNo(row, 1 + i / 100);
      dov::RowRecord::SetRowNo(row, 1 + i % 100);
      dov::RowRecord::SetText(row, 5, "CV 3C-5.5sq cable " + std::to_string(i));
      dov::RowRecord::SetRight(row, 7, "120.5");
      dov::RowRecord::SetRight(row, 9, "120.5");
      dov::RowRecord::SetRight(row, 13, "1250");
      dov::RowRecord::SetRight(row, 17, "150625");
      if (i % 10 == 0) {  // one row in ten gets a unit-price sheet
        dov::RowRecord::SetRight(row, 21, "0.12");
        dov::RowRecord::SetRight(row, 93, "1");
        dov::RowRecord::SetRight(row, 23, "0.05");
      }
      doc->RowSlots.Set(i, row);
    }
    doc->rowCount = 9999;
    doc->RebuildRowIndex();
    doc->currentItem = 1;
    doc->LoadItemRows();
    view = std::make_unique<dov::CDovView>();
    doc->AddView(view.get());
    view->LoadRowBuffer();
  }
  ~Estimate() {
    doc->RemoveView(view.get());
    view.reset();
    doc.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

Estimate& Big() {
  static Estimate e;
  return e;
}

void BM_BreakdownLastPage(benchmark::State& state) {
  Estimate& e = Big();
  for (auto _ : state) {
    NullPrinterDc dc;
    e.view->PrintBreakdownPages(dc, 500);  // item 100's last page
    benchmark::DoNotOptimize(dc.bytes);
  }
}
BENCHMARK(BM_BreakdownLastPage)->Unit(benchmark::kMillisecond);

void BM_UnitPriceTablePage(benchmark::State& state) {
  Estimate& e = Big();
  for (auto _ : state) {
    NullPrinterDc dc;
    e.view->PrintCompositeTablePages(dc, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(dc.bytes);
  }
}
BENCHMARK(BM_UnitPriceTablePage)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
