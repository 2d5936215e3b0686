// Message texts of the dispatcher itself and of argument checking, made here only.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::bridge::messages {

std::string not_allowed(std::string_view operation);
std::string not_found(std::string_view operation);
std::string arguments_not_an_object(std::string_view operation);
std::string missing_argument(std::string_view operation, std::string_view key);
std::string wrong_argument_type(std::string_view operation, std::string_view key,
                                std::string_view expected);
std::string no_answer(std::string_view operation);
std::string internal_failure(std::string_view operation, std::string_view what);

}  // namespace tessaly::bridge::messages
