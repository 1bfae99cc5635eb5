// A print backend for tests: the print dialog and the preview answer as set, and
// every page is drawn on one RecordingDc (which says it is printing and answers an
// A4 landscape printer's caps at 600 dpi); the log reads like the job:
// "dialog", "begin <title>", "page 1", "endpage", "end", "abort", "preview", "setup".
#pragma once

#include <string>
#include <vector>

#include "platform/print.h"
#include "support/fake_dc.h"

namespace dovtest {

class FakePrintBackend : public dov::PrintBackend {
 public:
  FakePrintBackend();

  // Answers.
  bool dialogAnswer = true;   // the print dialog's OK
  int fromPage = 0, toPage = 0;  // the range chosen there (0: all)
  bool setupAnswer = true;
  bool failBegin = false;     // the printer cannot start
  // Pages the preview asks for, in order; then it closes (printPressed: by its
  // print button).
  std::vector<int> previewRequests{1};
  bool printPressed = false;

  RecordingDc dc;
  std::vector<std::string> log;
  // Pages started, in order.
  std::vector<int> pages;

  bool ShowPrintDialog(dov::CPrintInfo& info) override;
  bool ShowPrintSetup() override;
  dov::Dc* BeginJob(const std::string& title) override;
  bool StartPage(int page) override;
  void EndPage() override;
  void EndJob(bool aborted) override;
  dov::Rect PageRect() override;
  dov::PreviewEnd RunPreview(dov::PreviewPages& pages, const std::string& title) override;
};

}  // namespace dovtest
