#include "records/store_setting.h"

#include <libpq-fe.h>

#include <regex>

namespace hvt::records {
namespace {

constexpr const char* kHidden = "***";

// The password a setting holds, as written in it; empty when it holds none.
std::string PasswordOf(const std::string& store) {
  char* failure = nullptr;
  PQconninfoOption* options = PQconninfoParse(store.c_str(), &failure);
  PQfreemem(failure);
  std::string password;
  for (PQconninfoOption* option = options; option && option->keyword; ++option) {
    if (std::string(option->keyword) == "password" && option->val) password = option->val;
  }
  PQconninfoFree(options);
  return password;
}

}  // namespace

bool IsPostgresSetting(const std::string& store) {
  if (store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0) return true;
  if (store.find('=') == std::string::npos) return false;
  // "service=plant" is a connection; "a=b.db" is not one libpq knows, so a file.
  char* failure = nullptr;
  PQconninfoOption* options = PQconninfoParse(store.c_str(), &failure);
  PQfreemem(failure);
  PQconninfoFree(options);
  return options != nullptr;
}

std::string RedactedSetting(const std::string& store) {
  if (!IsPostgresSetting(store)) return store;
  std::string text = store;
  // The URL's user:password@ and its ?password= parameter; the key=value form's password.
  text = std::regex_replace(text, std::regex("^(postgres(ql)?://[^:@/]*:)[^@/]*@"),
                            std::string("$1") + kHidden + "@");
  text = std::regex_replace(text, std::regex("([?&]password=)[^&]*"), std::string("$1") + kHidden);
  text =
      std::regex_replace(text, std::regex("(^|\\s)(password\\s*=\\s*)('([^'\\\\]|\\\\.)*'|\\S*)"),
                         std::string("$1$2") + kHidden);
  return text;
}

std::string WithoutPassword(std::string text, const std::string& store) {
  const std::string password = PasswordOf(store);
  if (!password.empty()) {
    for (size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + 3)) {
      text.replace(at, password.size(), kHidden);
    }
  }
  // The setting may be quoted with its password as written (URL-encoded, quoted).
  const std::string redacted = RedactedSetting(store);
  for (size_t at = text.find(store); !store.empty() && at != std::string::npos;
       at = text.find(store, at + redacted.size())) {
    text.replace(at, store.size(), redacted);
  }
  return text;
}

}  // namespace hvt::records
