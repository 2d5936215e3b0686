// The tables of the account directory: account user records and company records.
#pragma once

#include <array>
#include <string_view>

namespace tessaly::standin {

inline constexpr std::array<std::string_view, 2> kDirectoryTables = {"CRM_SOFT_USER",
                                                                     "CRM_COMPANY"};

inline bool is_directory_table(std::string_view name) {
  for (std::string_view table : kDirectoryTables) {
    if (table == name) return true;
  }
  return false;
}

}  // namespace tessaly::standin
