#pragma once
// The plan of a calculation (Plan.h) as the "plan" object of morilo-cli's JSON document
// (UTF-8); docs/cli-formats.md describes every field.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace morilo {

struct TPlan;

nlohmann::ordered_json PlanJson(const TPlan& plan);

// {"number", "displayNumber", "name"} of a channel (name in Shift-JIS, written as UTF-8): how
// the report's singles and the plan's channels begin.
nlohmann::ordered_json ChannelJson(int32_t number, int32_t displayNumber,
                                   const std::string& sjisName);

} // namespace morilo
