// The application's side of the ground's requests: each one is the window
// procedure's own step, run at once.
#include "core/requests.h"

#include "app/window_proc.h"
#include "core/app_state.h"
#include "diag/support_bundle.h"

namespace core {

void RequestRepaint() { app::RepaintStep(); }

void RequestDeferredSave() { app::ScheduleDeferredSave(); }

void RequestSupportCopy() { diag::CopySupportBundle(State().mainWindow); }

}  // namespace core
