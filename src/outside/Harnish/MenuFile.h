// CMenuFile: MainMenu.xml read into menu entries and written back.
//
//   <MainMenu>
//     <Folder Title="Quotes" [Display="0"]>
//       <Item TrCode="0101" Title="Current Price" File="Quote.xml" [Kind="1"] [Multi="0"]
//             [Group="1"] [Display="0"] [Name=".."] [Caption=".."]>
//         <Right Role="1">Open,Inquiry</Right>
//       </Item>
//       <Separator/>
//     </Folder>
//   </MainMenu>
//
// Kind 1 opens the form File (relative to the form folder), 8 shows it as a dialog, 6 runs the
// program File (relative to the bin folder), 5 sends the command number File to the active
// screen. Items get the command ids 1000 to 2000 in file order. Rights are right names
// ("AccessRight" "Type") or numbers 1 to 8; an item without Right elements grants every right.
// Entries that cannot be used are logged and left out; the rest of the file still loads.
#pragma once

#include "ListFile.h"
#include "MenuItem.h"

class CMenuFile {
 public:
  enum { FIRST_COMMAND_ID = 1000, LAST_COMMAND_ID = 2000 };

  // Reads the file into `document` and the entries; each entry remembers its element.
  static harnish::ReadResult Read(const char* path, CMenuItem& root, const CStringArray& rightNames,
                                  orvex::XmlDocument& document);
  // Writes the entries into `document` (the file read, or an empty one) and the document to
  // `path`: only what changed is rewritten; entries the file did not hold are added.
  static bool Write(CMenuItem& root, const char* path, const CStringArray& rightNames, orvex::XmlDocument& document);
  // The rights byte of a comma list of right names or numbers; unknown parts go to `bad`.
  static BYTE ParseRights(const char* text, const CStringArray& rightNames, CStringArray& bad);
  static CString FormatRights(BYTE rights, const CStringArray& rightNames);
};
