// CStagedInstall: the files of one update run, downloaded and checked, waiting to be put in
// place together. Each replaces its target by a rename, so a target is always whole; the old
// content stays aside until every file is in, and when one cannot be put in place those already
// moved are put back and the folders made for them removed. Files still waiting when the object
// goes are deleted.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace tazzel {

class CStagedInstall {
 public:
  // Targets must stay inside `root`.
  explicit CStagedInstall(const CString& root);
  ~CStagedInstall();
  CStagedInstall(const CStagedInstall&) = delete;
  CStagedInstall& operator=(const CStagedInstall&) = delete;

  // `staged` belongs to the plan from now on; `relative` names the file in messages.
  void Add(const CString& staged, const CString& target, const CString& relative);
  // Deletes a file of the temporary folder when the plan goes (a download not yet checked).
  void AddScratch(const CString& scratch);
  void DropScratch(const CString& scratch);
  // Moves every file into place. False, with the file that failed and the errno, when the
  // installation has been put back as it was.
  bool Commit(CString* failed, int* error);
  std::size_t Count() const { return m_files.size(); }

 private:
  struct File {
    CString staged;
    CString target;
    CString relative;
    CString backup;  // the old content, while the plan may still be undone
    bool moved = false;
  };
  bool Move(File& file);
  void Rollback();

  CString m_root;
  std::vector<File> m_files;
  std::vector<CString> m_scratch;
  std::vector<CString> m_createdFolders;
};

}  // namespace tazzel
