// The words P0..P22 at the head of the parser block: the counts and bounds of
// the compressed LR tables and the parameters of the parser recovery. The
// parser and its recovery read them; the table generator writes them.
#pragma once

namespace hs_parse_word {

enum Word : int {
  kLastGotoReduce = 0,     ///< P0: last goto-reduce entry
  kLastReduction = 1,      ///< P1: last reduction entry; P1 + 1 .. P2 are predicate entries
  kShiftOffset = 2,        ///< P2: a code above it shifts into state code - P2
  kUnread3 = 3,            ///< P3: not read
  kLastRecordedState = 4,  ///< P4: states up to it are kept on the state stack
  kLargestCode = 5,        ///< P5: largest action code; gotos above it name a nonterminal
  kFirstCombIndex = 6,     ///< P6: first index used in the comb vector
  kLastCombIndex = 7,      ///< P7: last index used in the comb vector
  kEndOfFile = 8,          ///< P8: the End Of File terminal
  kNonterminals = 9,       ///< P9: number of nonterminals
  kLastRule = 10,          ///< P10: last grammar rule; higher rules are parser actions
  kUnread11 = 11,          ///< P11: not read
  kInitialState = 12,      ///< P12
  kFinalState = 13,        ///< P13
  kRecoveryUnread14 = 14,  ///< P14: first recovery word, not read
  kModels = 15,            ///< P15: number of correction models
  kWindowLast = 16,        ///< P16: highest token index of the correction window
  kLongestModel = 17,      ///< P17: elements of the longest model
  kResumeTokens = 18,      ///< P18: tokens a resumption must validate
  kMostExpected = 19,      ///< P19: most expected terminals listed in a message
  kCorrectionBuffer = 20,  ///< P20: size of the correction buffers
  kPhaseTwoFirst = 21,     ///< P21: phase 2 starts at this model, and runs only below it found none
  kPhaseOneLast = 22,      ///< P22: phase 1 explores the models up to this one
  kWordCount = 23,
};

}  // namespace hs_parse_word
