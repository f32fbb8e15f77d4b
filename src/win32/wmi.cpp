// WMI through COM. The interface pointers cross the port as they are; the core
// holds each in a scoped owner and releases it through ComRelease.
#include "win32/windows_api.h"

#include <oleauto.h>

#include "os/wmi.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace {

// One BSTR for the length of one call.
class ScopedBstr {
public:
    explicit ScopedBstr(std::u16string_view text)
        : value_(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()))) {}
    ~ScopedBstr() { ::SysFreeString(value_); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    BSTR get() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

private:
    BSTR value_;
};

// A VARIANT cleared however the call ends.
class ScopedVariant {
public:
    ScopedVariant() { ::VariantInit(&value_); }
    ~ScopedVariant() { ::VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() { return &value_; }

private:
    VARIANT value_;
};

template <class Interface>
Interface* As(os::ComObject object) {
    return ToNative<Interface*>(object);
}

}  // namespace

namespace os {

std::int32_t CreateWbemLocator(ComObject& locator) {
    IWbemLocator* native = nullptr;
    const HRESULT hr = ::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                          reinterpret_cast<void**>(&native));
    locator = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t WbemConnectServer(ComObject locator, std::u16string_view resource, ComObject& services) {
    const ScopedBstr path(resource);
    IWbemServices* native = nullptr;
    const HRESULT hr =
        As<IWbemLocator>(locator)->ConnectServer(path.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, &native);
    services = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t CoSetProxyBlanket(ComObject proxy, std::uint32_t authnService, std::uint32_t authzService,
                               std::uint32_t authnLevel, std::uint32_t impersonationLevel,
                               std::uint32_t capabilities) {
    return ::CoSetProxyBlanket(As<IUnknown>(proxy), authnService, authzService, nullptr, authnLevel,
                               impersonationLevel, nullptr, capabilities);
}

std::int32_t WbemExecQuery(ComObject services, std::u16string_view language, std::u16string_view query,
                           std::int32_t flags, ComObject& enumerator) {
    const ScopedBstr lang(language);
    const ScopedBstr text(query);
    IEnumWbemClassObject* native = nullptr;
    const HRESULT hr = As<IWbemServices>(services)->ExecQuery(lang.get(), text.get(), flags, nullptr, &native);
    enumerator = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t WbemNext(ComObject enumerator, std::int32_t timeoutMs, ComObject& object, std::uint32_t& returned) {
    IWbemClassObject* native = nullptr;
    ULONG count = 0;
    const HRESULT hr = As<IEnumWbemClassObject>(enumerator)->Next(timeoutMs, 1, &native, &count);
    object = FromNative<ComObject>(count != 0 ? native : nullptr);
    // An object handed over with a zero count would otherwise never be released.
    if (count == 0 && native != nullptr) native->Release();
    returned = count;
    return hr;
}

std::int32_t WbemGet(ComObject object, std::u16string_view name, Variant& value) {
    const std::wstring key = win32::ToWide(name);
    ScopedVariant native;
    CIMTYPE type = 0;
    const HRESULT hr = As<IWbemClassObject>(object)->Get(key.c_str(), 0, native.get(), &type, nullptr);
    value = Variant{};
    if (FAILED(hr)) return hr;
    const VARIANT& v = *native.get();
    value.type = v.vt;
    switch (v.vt) {
        case VT_I1: value.integer = v.cVal; break;
        case VT_UI1: value.integer = v.bVal; break;
        case VT_I2: value.integer = v.iVal; break;
        case VT_UI2: value.integer = v.uiVal; break;
        case VT_I4: value.integer = v.lVal; break;
        case VT_UI4: value.integer = v.ulVal; break;
        case VT_I8: value.integer = v.llVal; break;
        case VT_UI8: value.integer = static_cast<std::int64_t>(v.ullVal); break;
        case VT_BOOL: value.integer = v.boolVal != VARIANT_FALSE ? 1 : 0; break;
        case VT_BSTR:
            if (v.bstrVal != nullptr)
                value.text.assign(reinterpret_cast<const char16_t*>(v.bstrVal), ::SysStringLen(v.bstrVal));
            break;
        default: break;
    }
    return hr;
}

std::int32_t WbemGetObject(ComObject services, std::u16string_view path, ComObject& object) {
    const ScopedBstr text(path);
    IWbemClassObject* native = nullptr;
    const HRESULT hr = As<IWbemServices>(services)->GetObject(text.get(), 0, nullptr, &native, nullptr);
    object = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t WbemGetMethod(ComObject classObject, std::u16string_view method, ComObject& inSignature) {
    const std::wstring name = win32::ToWide(method);
    IWbemClassObject* native = nullptr;
    const HRESULT hr = As<IWbemClassObject>(classObject)->GetMethod(name.c_str(), 0, &native, nullptr);
    inSignature = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t WbemSpawnInstance(ComObject classObject, ComObject& instance) {
    IWbemClassObject* native = nullptr;
    const HRESULT hr = As<IWbemClassObject>(classObject)->SpawnInstance(0, &native);
    instance = FromNative<ComObject>(SUCCEEDED(hr) ? native : nullptr);
    return hr;
}

std::int32_t WbemPut(ComObject object, std::u16string_view name, const Variant& value) {
    const std::wstring key = win32::ToWide(name);
    ScopedVariant native;
    VARIANT& v = *native.get();
    v.vt = value.type;
    switch (value.type) {
        case VT_I1: v.cVal = static_cast<CHAR>(value.integer); break;
        case VT_UI1: v.bVal = static_cast<BYTE>(value.integer); break;
        case VT_I2: v.iVal = static_cast<SHORT>(value.integer); break;
        case VT_UI2: v.uiVal = static_cast<USHORT>(value.integer); break;
        case VT_I4: v.lVal = static_cast<LONG>(value.integer); break;
        case VT_UI4: v.ulVal = static_cast<ULONG>(value.integer); break;
        case VT_BSTR:
            v.bstrVal = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value.text.data()),
                                            static_cast<UINT>(value.text.size()));
            break;
        default: v.vt = VT_EMPTY; break;
    }
    return As<IWbemClassObject>(object)->Put(key.c_str(), 0, native.get(), 0);
}

std::int32_t WbemExecMethod(ComObject services, std::u16string_view objectPath, std::u16string_view method,
                            ComObject inParameters) {
    const ScopedBstr path(objectPath);
    const ScopedBstr name(method);
    return As<IWbemServices>(services)->ExecMethod(path.get(), name.get(), 0, nullptr,
                                                   As<IWbemClassObject>(inParameters), nullptr, nullptr);
}

std::uint32_t ComRelease(ComObject object) { return As<IUnknown>(object)->Release(); }

}  // namespace os
