// Header and footer managers, protection and tab collections: the members
// that change them compute here, in place of the generated rows of the same
// members (which only default), on the class and the interface interop
// classes alike.
//
//   set_*_visibility(is_visible)   the matching `is_*_visible` property
//   set_*_text(text)               the text, kept as "<part>_text"
//   encrypt(encryption_password)   `is_encrypted` and `encryption_password`
//   remove_encryption()            both cleared
//   set_write_protection(password) `is_write_protected`, and a salted digest
//                                  of the password ("write_protection_digest")
//   remove_write_protection()      both cleared
//   check_write_protection(password)  whether the digest matches
//   tabs: add(position, align)     a new Tab appended and answered
//         add(value)               the tab appended; its index answered
//         remove_at(index), clear()
//
// Passwords are logged as '***'. Everything lands in the object's properties and stored elements, so a
// saved presentation carries it; the file never holds a property whose key
// names a password, so the encryption password stays in memory only.
#include <cstdint>
#include <string>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kBaseSlideHF[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_3191B50A";
constexpr char kIBaseSlideHF[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IBaseSli_50D72603";
constexpr char kHandoutHF[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseHand_F7E3E40A";
constexpr char kIHandoutHF[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IBaseHan_D14A042F";
constexpr char kProtection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Protecti_2261C16A";
constexpr char kIProtection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IProtect_6B9CE8E9";
constexpr char kTabs[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_TabColle_733114E0";
constexpr char kITabs[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ITabColl_7A36FE2D";

constexpr const char* kEncrypted = "is_encrypted";
constexpr const char* kEncryptionPassword = "encryption_password";  // as the getter reads it
constexpr const char* kWriteProtected = "is_write_protected";
constexpr const char* kDigest = "write_protection_digest";

// ---- header and footer ----

// A method of one bool or one string argument that keeps it under `Key`.
template <const char* C, const char* Member, const char* Key>
struct Keep {
  static void Bool(void* self, uint8_t value) {
    if (!begin(C, Member, self, ArgText().handle(self).boolean(value != 0))) return;
    update(self, where(C, Member), [&](Object& o) { o.properties[Key] = static_cast<int64_t>(value != 0); });
  }
  static void Text(void* self, PyStringArg* text) {
    if (!begin(C, Member, self, ArgText().handle(self).pystr(text))) return;
    update(self, where(C, Member), [&](Object& o) { KString::store(o, Key, text); });
  }
};

constexpr char kSetFooterVisibility[] = "call_000_SetFooterVisibility";
constexpr char kSetSlideNumberVisibility[] = "call_000_SetSlideNumberVisibility";
constexpr char kSetDateTimeVisibility[] = "call_000_SetDateTimeVisibility";
constexpr char kSetFooterText[] = "call_000_SetFooterText";
constexpr char kSetDateTimeText[] = "call_000_SetDateTimeText";
constexpr char kSetHeaderVisibility[] = "call_000_SetHeaderVisibility";
constexpr char kSetHeaderText[] = "call_000_SetHeaderText";

#define VELMOR_FOOTER_ROWS(C)                                                                                   \
  {C, kSetFooterVisibility, member_fn(&Keep<C, kSetFooterVisibility, kFooterVisible>::Bool)},                  \
      {C, kSetSlideNumberVisibility, member_fn(&Keep<C, kSetSlideNumberVisibility, kSlideNumberVisible>::Bool)}, \
      {C, kSetDateTimeVisibility, member_fn(&Keep<C, kSetDateTimeVisibility, kDateTimeVisible>::Bool)},        \
      {C, kSetFooterText, member_fn(&Keep<C, kSetFooterText, kFooterText>::Text)},                             \
      {C, kSetDateTimeText, member_fn(&Keep<C, kSetDateTimeText, kDateTimeText>::Text)}
#define VELMOR_HEADER_ROWS(C)                                                                \
  {C, kSetHeaderVisibility, member_fn(&Keep<C, kSetHeaderVisibility, kHeaderVisible>::Bool)}, \
      {C, kSetHeaderText, member_fn(&Keep<C, kSetHeaderText, kHeaderText>::Text)}

// ---- protection ----

// A salted 64-bit FNV-1a digest of a password: enough for the stand-in to
// check one again without keeping it.
std::string digest_of(const PyStringArg* password) {
  if (!password || password->length < 0) return "";
  const std::string text = "velmor-standin-write-protection:" + text_of(password);
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return std::to_string(h);
}

template <const char* C>
struct Protection {
  static void Encrypt(void* self, PyStringArg* password) {
    const char* member = "call_000_Encrypt";
    if (!begin(C, member, self, ArgText().handle(self).text(kSecretText))) return;
    update(self, where(C, member), [&](Object& o) {
      o.properties[kEncrypted] = int64_t{1};
      KString::store(o, kEncryptionPassword, password);
    });
  }
  static void RemoveEncryption(void* self) {
    const char* member = "call_000_RemoveEncryption";
    if (!begin(C, member, self, ArgText().handle(self))) return;
    update(self, where(C, member), [&](Object& o) {
      o.properties[kEncrypted] = int64_t{0};
      o.properties.erase(kEncryptionPassword);
    });
  }
  static void SetWriteProtection(void* self, PyStringArg* password) {
    const char* member = "call_000_SetWriteProtection";
    if (!begin(C, member, self, ArgText().handle(self).text(kSecretText))) return;
    update(self, where(C, member), [&](Object& o) {
      o.properties[kWriteProtected] = int64_t{1};
      o.properties[kDigest] = digest_of(password);
    });
  }
  static void RemoveWriteProtection(void* self) {
    const char* member = "call_000_RemoveWriteProtection";
    if (!begin(C, member, self, ArgText().handle(self))) return;
    update(self, where(C, member), [&](Object& o) {
      o.properties[kWriteProtected] = int64_t{0};
      o.properties.erase(kDigest);
    });
  }
  static uint8_t CheckWriteProtection(void* self, PyStringArg* password) {
    const char* member = "call_000_CheckWriteProtection";
    if (!begin(C, member, self, ArgText().handle(self).text(kSecretText))) return 0;
    auto o = object(self, where(C, member));
    if (!o || o->int_property(kWriteProtected, 0) == 0) return 0;
    auto it = o->properties.find(kDigest);
    const std::string* kept = it == o->properties.end() ? nullptr : std::get_if<std::string>(&it->second);
    return kept && *kept == digest_of(password);
  }
};

#define VELMOR_PROTECTION_ROWS(C)                                                                \
  {C, "call_000_Encrypt", member_fn(&Protection<C>::Encrypt)},                                   \
      {C, "call_000_RemoveEncryption", member_fn(&Protection<C>::RemoveEncryption)},             \
      {C, "call_000_SetWriteProtection", member_fn(&Protection<C>::SetWriteProtection)},         \
      {C, "call_000_RemoveWriteProtection", member_fn(&Protection<C>::RemoveWriteProtection)},   \
      {C, "call_000_CheckWriteProtection", member_fn(&Protection<C>::CheckWriteProtection)}

// ---- tabs ----

const Adding kAddTab{"call_000_Add", "Velmor.Revuza.ITab", {"position", "alignment"}};
constexpr StoredNames kTabNames{"tab collection", "tab", nullptr, "value", nullptr};

// add(value): the tab appended; its index answered.
template <const char* C>
int32_t AddTab(void* self, VariantArg* value) {
  const char* member = "call_001_Add";
  if (!begin(C, member, self, ArgText().handle(self).variant(value))) return -1;
  auto w = where(C, member);
  void* h = handle_arg(value);
  if (!h) {
    raise_null("value", w);
    return -1;
  }
  std::vector<Value>* tabs = stored_in(self, kTabNames.collection, w);
  if (!tabs) return -1;
  tabs->push_back(ref_value(new_alias(h, w)));
  return static_cast<int32_t>(tabs->size() - 1);
}

#define VELMOR_TAB_ROWS(C)                                                                           \
  VELMOR_ADD_ROW(C, kAddTab, KDouble, KEnum), {C, "call_001_Add", member_fn(&AddTab<C>)},           \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kTabNames>::RemoveAt)},                   \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kTabNames>::Clear)}

const MemberRow rows[] = {
    VELMOR_FOOTER_ROWS(kBaseSlideHF),   VELMOR_FOOTER_ROWS(kIBaseSlideHF), VELMOR_HEADER_ROWS(kHandoutHF),
    VELMOR_HEADER_ROWS(kIHandoutHF),    VELMOR_PROTECTION_ROWS(kProtection), VELMOR_PROTECTION_ROWS(kIProtection),
    VELMOR_TAB_ROWS(kTabs),             VELMOR_TAB_ROWS(kITabs),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
