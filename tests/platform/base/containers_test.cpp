/*
 * Exercises the MFC-style arrays, lists and maps through the call sequences that ported code uses.
 * Each test builds a container, changes it step by step and checks sizes, returned indexes and
 * contents, so later expectations depend on the earlier steps. Much of the weight lies on walking
 * with a POSITION, above all on removing an entry while the walk is still under way.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/containers.h"

TEST(Containers, ArrayGrowsInsertsAndRemovesLikeMfc) {
  CArray<double, double> a;
  a.SetSize(3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2], 0.0);  // new elements are zero
  a[0] = 1.5;
  // Add returns the index of the new element, which is the old size, 3.
  EXPECT_EQ(a.Add(4.0), 3);
  // Two copies go in before index 1, turning 1.5, 0, 0, 4 into 1.5, 7, 7, 0, 0, 4. The RemoveAt
  // below takes the same two out again.
  a.InsertAt(1, 7.0, 2);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.GetAt(1), 7.0);
  EXPECT_EQ(a.GetAt(2), 7.0);
  a.RemoveAt(1, 2);
  EXPECT_EQ(a.GetData()[0], 1.5);
  EXPECT_EQ(a.GetUpperBound(), 3);
  // The array holds four elements, so indexes 4 and 5 are filled with zeros before 9.0 lands at 6.
  a.InsertAt(6, 9.0);  // past the end: fills the gap first
  EXPECT_EQ(a.GetSize(), 7);
  EXPECT_EQ(a[5], 0.0);
  EXPECT_EQ(a[6], 9.0);
  // Growing to index 8 makes the size 9, with index 7 as the gap.
  a.SetAtGrow(8, 2.0);
  EXPECT_EQ(a.GetCount(), 9);

  CArray<double, double> b;
  b.Copy(a);
  // Append returns the index of the first element it added, which is the size before the call.
  EXPECT_EQ(b.Append(a), 9);
  EXPECT_EQ(b.GetSize(), 18);
  b.RemoveAll();
  EXPECT_TRUE(b.IsEmpty());
}

TEST(Containers, NamedArraysTakeTheirElementTypes) {
  CStringArray names;
  names.Add("가");
  names.Add(CString("b"));
  // Inserting at 0 moves the others up, so the first name added is found at index 1 below.
  names.InsertAt(0, "first");
  EXPECT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[0], "first");
  EXPECT_EQ(names.ElementAt(1), "가");

  CPtrArray pointers;
  int x = 0;
  pointers.Add(&x);
  EXPECT_EQ(pointers[0], &x);
  CByteArray bytes;
  bytes.SetSize(4);
  bytes[3] = 0xFF;
  EXPECT_EQ(bytes.GetData()[3], 0xFF);
  CDWordArray words;
  words.Add(0xFFFFFFFFu);
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
}

TEST(ContainersDeathTest, ArrayIndexOutsideStopsWithAMessage) {
  CArray<int, int> a;
  a.Add(1);
  // EXPECT_DEATH runs the statement in a child process, so the array here still has its one
  // element for the next check.
  EXPECT_DEATH(a[1], "index 1 outside 0..0");
  // Index 0 is valid, but a count of 2 runs past the single element, so the whole range has to be
  // checked.
  EXPECT_DEATH(a.RemoveAt(0, 2), "outside");
}

TEST(Containers, ListWalksInsertsAndRemovesByPosition) {
  CStringList list;
  list.AddTail("b");
  list.AddHead("a");
  // The position stays usable while elements are inserted on both sides of it; the calls below
  // build a, b, b2, c, d, e.
  const POSITION c = list.AddTail("c");
  list.InsertBefore(c, "b2");
  list.InsertAfter(c, "d");
  list.InsertAfter(nullptr, "e");  // NULL: at the tail
  EXPECT_EQ(list.GetCount(), 6);

  CString walked;
  // GetNext returns the element at pos and then moves pos on, leaving it null after the tail. The
  // for statement therefore has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos;) walked += list.GetNext(pos);
  EXPECT_EQ(walked, "abb2cde");
  CString backwards;
  for (POSITION pos = list.GetTailPosition(); pos;) backwards += list.GetPrev(pos);
  EXPECT_EQ(backwards, "edcb2ba");

  // Removing the element just visited keeps the walk going.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // The position is saved because GetNext moves pos to the following element. By the time "b2"
    // is removed, pos no longer refers to it.
    const POSITION here = pos;
    if (list.GetNext(pos).GetLength() == 2) list.RemoveAt(here);
  }
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), "c");
  // Five elements are left, so index 5 is one past the last and gives null.
  EXPECT_EQ(list.FindIndex(5), nullptr);
  EXPECT_EQ(list.Find("d"), list.FindIndex(3));
  // The search begins after the given position, so the "a" at the head itself is not found.
  EXPECT_EQ(list.Find("a", list.GetHeadPosition()), nullptr);
  list.SetAt(list.Find("c"), "C");
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.RemoveTail(), "e");
  EXPECT_EQ(list.GetHead(), "b");
  EXPECT_EQ(list.GetTail(), "d");
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(Containers, MapsLookUpSetAndWalkEveryEntryOnce) {
  CMapStringToString map;
  map.SetAt("종목", "005930");
  map["name"] = "Samsung";
  // Setting an existing key replaces its value, which is why the count below is 2 and not 3.
  map.SetAt("name", "Orvex");
  CString value;
  EXPECT_TRUE(map.Lookup("종목", value));
  EXPECT_EQ(value, "005930");
  EXPECT_TRUE(map.Lookup(CString("name"), value));
  EXPECT_EQ(value, "Orvex");
  EXPECT_FALSE(map.Lookup("missing", value));
  EXPECT_EQ(map.GetCount(), 2);

  CMapStringToPtr pointers;
  EXPECT_EQ(pointers["new"], nullptr);  // operator[] adds a null entry
  EXPECT_EQ(pointers.GetCount(), 1);

  CMap<int, int, CString, const CString&> numbers;
  for (int i = 0; i < 100; ++i) numbers.SetAt(i, CString::Formatted("%d", i));
  // Walk while removing the entry just returned, the usual clean-up loop.
  std::set<int> seen;
  // A null start position means an empty map, so the loop needs no separate check for that.
  POSITION pos = numbers.GetStartPosition();
  while (pos) {
    int key;
    CString text;
    // Moves pos to the next entry before handing back this one, so the entry just returned may be
    // removed without losing the walk.
    numbers.GetNextAssoc(pos, key, text);
    EXPECT_EQ(text, CString::Formatted("%d", key));
    seen.insert(key);
    if (key % 2 == 0) {
      EXPECT_TRUE(numbers.RemoveKey(key));
    }
  }
  // All 100 keys must turn up although the 50 even ones were removed on the way; an entry skipped
  // after a removal would make the set smaller.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(numbers.GetCount(), 50);
  // Key 0 is even and went in the loop, so a second removal reports failure.
  EXPECT_FALSE(numbers.RemoveKey(0));
  numbers.RemoveAll();
  EXPECT_EQ(numbers.GetStartPosition(), nullptr);

  CMapWordToPtr byWord;
  byWord.SetAt(7, &seen);
  void* found = nullptr;
  EXPECT_TRUE(byWord.Lookup(7, found));
  // The map stores the pointer itself, so the address comes back unchanged.
  EXPECT_EQ(found, &seen);
}
