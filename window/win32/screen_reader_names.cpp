/*
 * Attaches spoken names and descriptions to window controls through the system's accessibility
 * annotation service, and raises the events that tell screen readers a control's text has changed.
 */
#include "screen_reader_names.h"

#include "wide_text.h"

#include <initguid.h>
#include <oleacc.h>

namespace vokarin::win32 {

void nameForScreenReaders(HWND control, std::string_view name, std::string_view description) {
    IAccPropServices* service = nullptr;
    // Needs COM initialised on this thread; on failure the control just keeps its default name.
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
        return;
    }
    service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                            widen(name).c_str());
    // An empty description is left unset, not written as a blank.
    if (!description.empty()) {
        service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                widen(description).c_str());
    }
    service->Release();
}

// Two events, as some readers follow value changes and others live regions, which need no focus.
void announceTextChange(HWND control) {
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    ::NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace vokarin::win32
