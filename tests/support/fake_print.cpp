/*
 * Implements the fake print backend. Each call appends a line to log, and the one RecordingDc
 * serves both print jobs and preview, with a "mark page n" line ahead of each page's drawing so
 * tests can split the calls by page.
 */
#include "support/fake_print.h"

namespace dovtest {

FakePrintBackend::FakePrintBackend() {
  dc.SetPrinting(true);
  // A4 landscape at 600 dpi.
  dc.SetDeviceCap(dov::DeviceCap::kHorzSize, 297);
  dc.SetDeviceCap(dov::DeviceCap::kVertSize, 210);
  dc.SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
  dc.SetDeviceCap(dov::DeviceCap::kLogPixelsY, 600);
  // Sizes are in millimetres and resolutions in dots: 297 mm at 600 dpi is about 7016 dots and 210
  // mm about 4961, matching PageRect.
  dc.SetDeviceCap(dov::DeviceCap::kHorzRes, 7016);
  dc.SetDeviceCap(dov::DeviceCap::kVertRes, 4961);
}

bool FakePrintBackend::ShowPrintDialog(dov::CPrintInfo& info) {
  log.push_back("dialog");
  // A page range is passed on only when the dialog is confirmed and at least one bound is
  // non-zero.
  if (dialogAnswer && (fromPage || toPage)) info.SetPageRange(fromPage, toPage);
  return dialogAnswer;
}

bool FakePrintBackend::ShowPrintSetup() {
  log.push_back("setup");
  return setupAnswer;
}

dov::Dc* FakePrintBackend::BeginJob(const std::string& title) {
  log.push_back("begin " + title);
  // With failBegin the job gets no device context, though the begin line is still logged.
  return failBegin ? nullptr : &dc;
}

bool FakePrintBackend::StartPage(int page) {
  log.push_back("page " + std::to_string(page));
  pages.push_back(page);
  dc.Mark("page " + std::to_string(page));
  return true;
}

void FakePrintBackend::EndPage() { log.push_back("endpage"); }

void FakePrintBackend::EndJob(bool aborted) { log.push_back(aborted ? "abort" : "end"); }

dov::Rect FakePrintBackend::PageRect() { return {0, 0, 7016, 4961}; }

dov::PreviewEnd FakePrintBackend::RunPreview(dov::PreviewPages& source, const std::string& title) {
  log.push_back("preview " + title);
  int count = source.PageCount();
  // Requests outside 1..PageCount are skipped without a log line; every other request draws its
  // page on dc again, repeats included.
  for (int page : previewRequests) {
    if (page < 1 || page > count) continue;
    log.push_back("show " + std::to_string(page));
    dc.Mark("page " + std::to_string(page));
    source.DrawPage(dc, page);
  }
  return printPressed ? dov::PreviewEnd::kPrint : dov::PreviewEnd::kClosed;
}

}  // namespace dovtest
