// The popup's own IAccessible, handed to screen readers for WM_GETOBJECT: a
// thin adapter that asks the core (app/accessible_tree.h) and converts its
// answers to VARIANTs, BSTRs and HRESULTs. Screen readers call it through COM
// on the window's thread, as the message loop dispatches their calls.
#include "win32/windows_api.h"

#include <oleacc.h>

#include <memory>
#include <new>
#include <string>

#include "app/accessible_tree.h"
#include "os/accessibility.h"
#include "win32/native.h"

namespace {

using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// A child id as the VARIANT gives it; false for anything but VT_I4.
bool ChildOf(const VARIANT& child, std::int32_t& id) {
    if (child.vt != VT_I4) return false;
    id = child.lVal;
    return true;
}

void SetChild(VARIANT* out, std::int32_t id) {
    out->vt = VT_I4;
    out->lVal = id;
}

// A text as a BSTR for the caller to free; S_FALSE with none for an empty one.
HRESULT Text(const std::u16string& text, BSTR* out) {
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    const std::wstring wide = win32::ToWide(text);
    *out = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

class PopupAccessible final : public IAccessible {
public:
    PopupAccessible(HWND window, CreateStdAccessibleObjectFn createStd) : window_(window), createStd_(createStd) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: no type information; clients use the IAccessible methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        if (!Alive()) return RPC_E_DISCONNECTED;
        return createStd_(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        if (!Alive()) return RPC_E_DISCONNECTED;
        *count = app::AccessibleChildCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        app::AccessibleItem item;
        const HRESULT hr = Describe(child, item);
        if (FAILED(hr)) return hr;
        // The children are simple elements: the client area answers for them.
        return child.lVal == CHILDID_SELF ? E_INVALIDARG : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return TextOf(child, name, &app::AccessibleItem::name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return TextOf(child, value, &app::AccessibleItem::value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return NoText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return NumberOf(child, role, &app::AccessibleItem::role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return NumberOf(child, state, &app::AccessibleItem::state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return NoText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return NoText(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        ::VariantInit(focus);
        if (!Alive()) return RPC_E_DISCONNECTED;
        const std::int32_t id = app::AccessibleFocus();
        if (id < 0) return S_FALSE;
        SetChild(focus, id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        ::VariantInit(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return TextOf(child, action, &app::AccessibleItem::defaultAction);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        std::int32_t id = 0;
        if (!ChildOf(child, id)) return E_INVALIDARG;
        if (!Alive()) return RPC_E_DISCONNECTED;
        return app::SelectAccessible(id, flags) ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        std::int32_t id = 0;
        if (!ChildOf(child, id)) return E_INVALIDARG;
        if (!Alive()) return RPC_E_DISCONNECTED;
        os::Rect r;
        if (!app::LocateAccessible(id, r)) return E_INVALIDARG;
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        ::VariantInit(end);
        std::int32_t id = 0;
        if (!ChildOf(start, id)) return E_INVALIDARG;
        if (!Alive()) return RPC_E_DISCONNECTED;
        const std::int32_t found = app::NavigateAccessible(id, direction);
        if (found < 0) return S_FALSE;
        SetChild(end, found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (child == nullptr) return E_POINTER;
        ::VariantInit(child);
        if (!Alive()) return RPC_E_DISCONNECTED;
        const std::int32_t id = app::AccessibleAt(x, y);
        if (id < 0) return S_FALSE;
        SetChild(child, id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        std::int32_t id = 0;
        if (!ChildOf(child, id)) return E_INVALIDARG;
        if (!Alive()) return RPC_E_DISCONNECTED;
        return app::DoAccessibleDefaultAction(id) ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~PopupAccessible() = default;

    // A screen reader may hold the object after the window has gone.
    bool Alive() const { return ::IsWindow(window_) != FALSE; }

    HRESULT Describe(const VARIANT& child, app::AccessibleItem& item) const {
        std::int32_t id = 0;
        if (!ChildOf(child, id)) return E_INVALIDARG;
        if (!Alive()) return RPC_E_DISCONNECTED;
        return app::DescribeAccessible(id, item) ? S_OK : E_INVALIDARG;
    }
    HRESULT TextOf(const VARIANT& child, BSTR* out, std::u16string app::AccessibleItem::*field) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        app::AccessibleItem item;
        const HRESULT hr = Describe(child, item);
        return FAILED(hr) ? hr : Text(item.*field, out);
    }
    HRESULT NoText(const VARIANT& child, BSTR* out) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        app::AccessibleItem item;
        const HRESULT hr = Describe(child, item);
        return FAILED(hr) ? hr : S_FALSE;
    }
    HRESULT NumberOf(const VARIANT& child, VARIANT* out, std::uint32_t app::AccessibleItem::*field) const {
        if (out == nullptr) return E_POINTER;
        ::VariantInit(out);
        app::AccessibleItem item;
        const HRESULT hr = Describe(child, item);
        if (FAILED(hr)) return hr;
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(item.*field);
        return S_OK;
    }

    LONG references_ = 1;
    HWND window_;
    CreateStdAccessibleObjectFn createStd_;
};

struct ReleaseObject {
    void operator()(IUnknown* object) const { object->Release(); }
};

}  // namespace

namespace os {

std::intptr_t CallLresultFromObject(ProcHandle lresultFromObject, ProcHandle createStdAccessibleObject,
                                    WindowHandle window, std::uintptr_t wParam) {
    const std::unique_ptr<PopupAccessible, ReleaseObject> object(new (std::nothrow) PopupAccessible(
        win32::ToNative<HWND>(window), reinterpret_cast<CreateStdAccessibleObjectFn>(createStdAccessibleObject.value)));
    if (!object) return E_OUTOFMEMORY;
    // LresultFromObject takes the reference the client gets; ours goes at the end of the scope.
    return reinterpret_cast<LresultFromObjectFn>(lresultFromObject.value)(IID_IAccessible, wParam, object.get());
}

}  // namespace os
