/*
 * Defines the program-wide master link record and registers a reset that clears its published
 * rows.
 */
#include "commands/master_link.h"

#include "platform/reset.h"

namespace dov {

MasterLinkGlobals masterLink;

void MasterLinkGlobals::Reset() { masterLink = MasterLinkGlobals{}; }

namespace {
const ResetRegistration kResetMasterLink(&MasterLinkGlobals::Reset);
}  // namespace

}  // namespace dov
