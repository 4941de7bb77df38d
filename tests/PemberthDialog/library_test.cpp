// The entry points: exact IDs, independent objects, harmless destroys.
#include "pemberth_fixture.h"

using namespace pemberth_test;

namespace {

TEST(PemberthLibrary, IdsAreComparedExactly) {
  Env();
  // The wrong letter case, the missing version suffix, the unknown name and the empty string must
  // each give null, as must the null ID below.
  for (const char* id : {"pemberth.GridConfiguration.1", "Pemberth.GridConfiguration", "Pemberth.Nothing.1", ""})
    EXPECT_EQ(Dialogs().create(id, nullptr), nullptr) << id;
  EXPECT_EQ(Dialogs().create(nullptr, nullptr), nullptr);
}

TEST(PemberthLibrary, TwoDialogsOfOneIdAreIndependent) {
  Env();
  const char* id = "Pemberth.GridConfiguration.1";
  IComDialog* first = Dialogs().create(id, nullptr);
  IComDialog* second = Dialogs().create(id, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  first->SetValueLong("x", 3);
  second->SetValueLong("x", 4);
  // The first dialog goes before the second is read, so a value or lifetime shared by the two
  // would show here: the second must still answer 4, not 3.
  Dialogs().destroy(id, first);
  long x = 0;
  EXPECT_EQ(second->GetValueLong("x", x), 1);
  EXPECT_EQ(x, 4);
  Dialogs().destroy(id, second);
}

TEST(PemberthLibrary, DestroyWithNullOrUnknownIdDoesNothing) {
  Env();
  Dialogs().destroy("Pemberth.GridConfiguration.1", nullptr);
  IComDialog* dialog = Dialogs().create("Pemberth.GridConfiguration.1", nullptr);
  Dialogs().destroy("Pemberth.Unknown.1", dialog);  // not ours to delete under that ID
  // Writing and reading back 7 shows that neither destroy above touched this dialog. The matching
  // ID in the last line is what releases it.
  long x = 0;
  EXPECT_EQ(dialog->SetValueLong("x", 7), 1);
  EXPECT_EQ(dialog->GetValueLong("x", x), 1);
  EXPECT_EQ(x, 7);
  Dialogs().destroy("Pemberth.GridConfiguration.1", dialog);
}

}  // namespace
