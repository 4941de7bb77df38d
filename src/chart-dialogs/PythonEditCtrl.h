// CPythonEditCtrl: the styled edit in which the chart dialogs show and edit Python formulas. It
// colours keywords, built-in names, the functions of the interpreter's main module, comments,
// numbers and strings as the user types, recolouring only the lines an edit touched. The host
// subclasses a "RICHEDIT" control of its layout and calls InitFormat once.
#pragma once

#include <string>
#include <vector>

#include "platform/styledit.h"

class CPythonEditCtrl : public CRichEditCtrl {
 public:
  enum TokenClass { Keyword, Builtin, ModuleName, Comment, Number, String, Plain, TokenClassCount };
  // What an edit did, learned before it happens (EN_PROTECTED) and used after (EN_CHANGE).
  enum ChangeKind { ChangeNone, ChangeTyping, ChangeDelete, ChangeBackspace, ChangeCut, ChangePaste, ChangeMove,
                    ChangeOther };
  struct Token {
    int start;
    int end;
    TokenClass kind;
  };
  struct Look {
    COLORREF color;
    bool bold;
  };

  CPythonEditCtrl();

  void AddKeywords(const char* words) { m_keywords += words; }
  void AddBuiltins(const char* words) { m_builtins += words; }
  void AddModuleNames(const char* words) { m_moduleNames += words; }
  void InitFormat();

  // The coloured tokens of a text, in order; what lies between them is plain.
  std::vector<Token> Scan(const std::string& text) const;
  static Look LookOf(TokenClass kind) { return kLooks[kind]; }
  // Functions of the interpreter's main module, each followed by a blank; "" when the
  // interpreter is not running or has no main module.
  static std::string MainModuleFunctions();

  void ColorRange(long first, long last);
  void ColorLines(long a, long b);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  static const Look kLooks[TokenClassCount];

  bool InList(const std::string& list, const char* word, size_t length) const;
  TokenClass WordClass(const char* word, size_t length) const;
  void SetFormat(long start, long end, const Look& look);
  void RecordChange(const ENPROTECTED& change);
  void RecolorAfterChange();

  bool m_bCaseSensitive = true;
  char m_chComment1 = '#';
  char m_chComment2 = 0;
  std::string m_quotes = "\"'";
  std::string m_keywords;
  std::string m_builtins;
  std::string m_moduleNames = " ";
  bool m_bColoring = false;
  ChangeKind m_changeKind = ChangeNone;
  CHARRANGE m_saved{0, 0};
};
