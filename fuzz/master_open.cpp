// The master opened whole: its frame with the category tree and the grid.
#include "whole_open.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return dovfuzz::WholeOpen(data, size, "MST", &dov::CDovApp::masterSplitTemplate);
}
