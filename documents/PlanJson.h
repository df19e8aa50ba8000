#pragma once
// The plan of a calculation (Plan.h) as the "plan" object of morilo-cli's JSON document
// (UTF-8); docs/cli-formats.md describes every field.

#include <nlohmann/json.hpp>

namespace morilo {

struct TPlan;

nlohmann::ordered_json PlanJson(const TPlan& plan);

} // namespace morilo
