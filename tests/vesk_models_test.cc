// The larger models of tests/models parse without any message, and each makes
// the parser reduce exactly the grammar rules listed for it in
// rule_coverage.txt; together the lists cover the whole grammar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "driver/kav_phases.h"
#include "frontend/grammar/kav_actions.h"
#include "frontend/grammar/vesk_tables.h"
#include "frontend/hsgrammar_tables.h"
#include "frontend/hsparser_tables.h"

namespace fs = std::filesystem;

namespace {

std::set<long> reduced;

// Records every reduction, then builds the tree as usual.
long recording_actions(long code, long rule) {
  if (code == HS_PHASE_ACTION) reduced.insert(rule);
  return kav_actions(code, rule);
}

std::map<std::string, std::set<long>> expected_rules() {
  std::map<std::string, std::set<long>> result;
  std::ifstream in(std::string(VESK_MODELS_DIR) + "/rule_coverage.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    std::istringstream rules(line.substr(colon + 1));
    std::set<long>& set = result[line.substr(0, colon)];
    for (long rule; rules >> rule;) set.insert(rule);
  }
  return result;
}

// Rule 0 frames the module; whether its acceptance reaches the actions is
// the parser's business, so it is left out of the comparison.
std::set<long> without_accept(std::set<long> rules) {
  rules.erase(0);
  return rules;
}

TEST(VeskModels, EachModelReducesItsListedRules) {
  std::map<std::string, std::set<long>> expected = expected_rules();
  ASSERT_FALSE(expected.empty());

  HsParserTables parser = *vesk_grammar_tables.parser_tables;
  parser.semantic_actions = recording_actions;
  HsGrammarTables tables = vesk_grammar_tables;
  tables.parser_tables = &parser;

  fs::path old_dir = fs::current_path();
  fs::current_path(VESK_MODELS_DIR);  // libraries are looked up here
  std::set<long> all;
  for (const auto& [file, rules] : expected) {
    reduced.clear();
    FILE* input = fopen(file.c_str(), "r");
    ASSERT_NE(input, nullptr) << file;
    std::string base = file.substr(0, file.size() - 5);
    testing::internal::CaptureStderr();
    kav_read_model(input, file.c_str(), base.c_str(), &tables);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
    fclose(input);
    kav_close_model();
    EXPECT_EQ(without_accept(reduced), without_accept(rules)) << file;
    all.insert(reduced.begin(), reduced.end());
  }
  fs::current_path(old_dir);
  for (long rule = 1; rule <= 241; ++rule) EXPECT_EQ(all.count(rule), 1u) << "rule " << rule;
}

}  // namespace
