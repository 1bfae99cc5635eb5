// What the estimate's commands read of the master document open in the program:
// its rows in slot order. The master document publishes itself here while it is
// open (it is the current master, CurrentMstDoc) and withdraws on closing.
#pragma once

#include <string>

namespace dov {

class OpenMasterRows {
 public:
  virtual ~OpenMasterRows() = default;
  // Rows in use, in slot order (categories as stored).
  virtual int MasterRowCount() const = 0;
  virtual std::string MasterRow(int index) const = 0;
};

struct MasterLinkGlobals {
  OpenMasterRows* CurrentMstRows = nullptr;
  static void Reset();
};
extern MasterLinkGlobals masterLink;

}  // namespace dov
