// Printing a full estimate (9,999 rows in 100 items): one breakdown page drawn as a
// preview asks for it (the walk from item 1), and one unit-price table page, whose
// walk recomputes every row before it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate_fixture.h"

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
  dovbench::ProgramFolder folder;
  std::unique_ptr<dov::CDovDoc> doc;
  std::unique_ptr<dov::CDovView> view;

  Estimate() {
    doc = std::make_unique<dov::CDovDoc>();
    doc->OnNewDocument();
    for (int i = 0; i < 9999; ++i) doc->RowSlots.Set(i, dovbench::EstimateRow(i, 1 + i / 100, 1 + i % 100));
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
