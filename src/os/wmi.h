#pragma once
// WMI through COM: the few calls that read and set a built-in panel's brightness.
// Every object these calls hand out is one reference that the caller releases
// with ComRelease; results are the HRESULTs the calls return.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

using ComObject = Handle<struct ComObjectTag>;  // an IUnknown-derived interface pointer

// A VARIANT as it came out of (or goes into) a property: its type tag and the
// value of that type. Integer types use `integer`, VT_BSTR uses `text`; other
// types carry only their tag.
struct Variant {
    std::uint16_t type = 0;  // VT_*
    std::int64_t integer = 0;
    std::u16string text;
};

// CoCreateInstance(CLSID_WbemLocator, no outer, CLSCTX_INPROC_SERVER, IID_IWbemLocator).
std::int32_t CreateWbemLocator(ComObject& locator);
// IWbemLocator::ConnectServer(resource, no user, password, locale, authority or context, flags 0).
std::int32_t WbemConnectServer(ComObject locator, std::u16string_view resource, ComObject& services);
// CoSetProxyBlanket(proxy, authn, authz, no principal, level, impersonation, no identity, capabilities).
std::int32_t CoSetProxyBlanket(ComObject proxy, std::uint32_t authnService, std::uint32_t authzService,
                               std::uint32_t authnLevel, std::uint32_t impersonationLevel,
                               std::uint32_t capabilities);
// IWbemServices::ExecQuery(language, query, flags, no context).
std::int32_t WbemExecQuery(ComObject services, std::u16string_view language, std::u16string_view query,
                           std::int32_t flags, ComObject& enumerator);
// IEnumWbemClassObject::Next(timeout, 1 object): `returned` is 0 or 1.
std::int32_t WbemNext(ComObject enumerator, std::int32_t timeoutMs, ComObject& object, std::uint32_t& returned);
// IWbemClassObject::Get(name, flags 0): the value copied out, the VARIANT cleared.
std::int32_t WbemGet(ComObject object, std::u16string_view name, Variant& value);
// IWbemServices::GetObject(path, flags 0, no context, no call result).
std::int32_t WbemGetObject(ComObject services, std::u16string_view path, ComObject& object);
// IWbemClassObject::GetMethod(name, flags 0): the in-parameter signature only.
std::int32_t WbemGetMethod(ComObject classObject, std::u16string_view method, ComObject& inSignature);
// IWbemClassObject::SpawnInstance(flags 0).
std::int32_t WbemSpawnInstance(ComObject classObject, ComObject& instance);
// IWbemClassObject::Put(name, flags 0, value, type 0).
std::int32_t WbemPut(ComObject object, std::u16string_view name, const Variant& value);
// IWbemServices::ExecMethod(path, method, flags 0, no context, in-parameters, no out-parameters, no call result).
std::int32_t WbemExecMethod(ComObject services, std::u16string_view objectPath, std::u16string_view method,
                            ComObject inParameters);
// IUnknown::Release; the reference count left.
std::uint32_t ComRelease(ComObject object);

}  // namespace os
