/*
 * Checks an indexed list and a sorted key-value list that raise events as they change. Many of the
 * list tests run one operation on a small list and compare contents and event log with exact
 * strings; Recorder builds the log by reading the list from inside the event. What a listener sees
 * depends on the operation, because Add notifies before Count goes up and Insert after it, and
 * those moments are part of what is checked. Further tests let listeners throw or change the list
 * in the middle of an event. The last test covers the sorted list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collections/EList.h"
#include "collections/ESortedList.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::WithEvent::EList;
using VornTool::Collections::WithEvent::ESortedList;
using List = EList<std::string>;

// Goes through the iterators, so it shows only counted items and no spare capacity.
std::string Items(const List& list) {
  std::string out;
  for (const std::string& s : list) out += s;
  return out;
}

// Records every event of a list together with what the list shows at that
// moment: its Count and whether the indexer reads the reported item at the
// reported index.
class Recorder {
 public:
  // The object's address is both the owner of the subscriptions and what the lambdas capture. A
  // recorder therefore has to stay at its address, and stay alive, for as long as the list may
  // raise events.
  explicit Recorder(List& list) {
    list.EventOnAdd.Add(this, [this](List& l, int i, const std::string& item) { Note("add", l, i, item); });
    list.EventOnRemove.Add(this, [this](List& l, int i, const std::string& item) { Note("remove", l, i, item); });
    list.EventOnSet.Add(this, [this](List& l, int i, const std::string& old, const std::string& now) {
      Note("set", l, i, old + ">" + now);
    });
    list.EventOnSort.Add(this, [this](List& l) { log += "sort(" + std::to_string(l.Count()) + ") "; });
  }
  std::string log;

 private:
  // Writes the event name followed by index, item, Count and the item the list shows at that
  // index. An index outside 0 to Count - 1 gives a dash, since reading it would make the indexer
  // throw. Adding b to a list holding only a logs add(1,b,n1,-), because index 1 is not yet below
  // Count 1.
  void Note(const char* what, List& l, int i, const std::string& item) {
    std::string shown = "-";
    if (i >= 0 && i < l.Count()) shown = l[i];
    log += std::string(what) + "(" + std::to_string(i) + "," + item + ",n" + std::to_string(l.Count()) + "," + shown + ") ";
  }
};

TEST(EListTest, StorageGrowth) {
  List list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  struct Step {
    int adds;  // total adds so far
    int capacity;
  };
  // The first add allocates 16 slots, and a full array doubles when one more item arrives: the
  // 17th add gives 32 and the 33rd gives 64.
  const Step steps[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}};
  int done = 0;
  for (const Step& s : steps) {
    while (done < s.adds) {
      list.Add(std::to_string(done));
      ++done;
    }
    EXPECT_EQ(list.Capacity(), s.capacity) << "after " << s.adds << " adds";
  }
  list.Clear();
  EXPECT_EQ(list.Capacity(), 64);  // never shrinks by itself

  struct CapacityCase {
    int initial;
    int addsAfter;
    int capacity;
  };
  // Doubling starts from the capacity given at construction: 5 becomes 10 on the sixth add and 20
  // becomes 40 on the 21st. Only a capacity of 0 jumps to 16.
  const CapacityCase cases[] = {{0, 0, 0}, {0, 1, 16}, {5, 5, 5}, {5, 6, 10}, {20, 21, 40}};
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.initial);
    List l(c.initial);
    for (int i = 0; i < c.addsAfter; ++i) l.Add("x");
    EXPECT_EQ(l.Capacity(), c.capacity);
  }
  List shrink;
  shrink.AddRange({"a", "b", "c"});
  // The capacity may go down as far as Count; anything smaller is refused.
  shrink.SetCapacity(3);
  EXPECT_EQ(shrink.Capacity(), 3);
  EXPECT_EQ(Items(shrink), "abc");
}

// One operation on a prepared list. The events text must match the recorder's log exactly,
// including the blank after each entry, and after is the content at the end.
struct TimingCase {
  const char* name;
  std::vector<std::string> initial;
  std::function<void(List&)> op;
  const char* events;
  const char* after;
};

// The logged indices are those that held when the event ran. RemoveAll on a, b, c that keeps b
// reports a at 0 and then c at 1, not 2, because the list has already closed the gap. Clear
// reports the old indices 0 and 1 instead, as it does not move items up between its events.
const TimingCase kTiming[] = {
    // Add: the index equals Count; Count does not yet include the new item.
    {"Add", {"a"}, [](List& l) { l.Add("b"); }, "add(1,b,n1,-) ", "ab"},
    // Insert: Count already includes the item, which stands at its index.
    {"Insert in the middle", {"a", "c"}, [](List& l) { l.Insert(1, "b"); }, "add(1,b,n3,b) ", "abc"},
    {"Insert at Count appends", {"a"}, [](List& l) { l.Insert(1, "x"); }, "add(1,x,n2,x) ", "ax"},
    {"AddRange", {"a"}, [](List& l) { l.AddRange(std::vector<std::string>{"b", "c"}); },
     "add(1,b,n2,b) add(2,c,n3,c) ", "abc"},
    // RemoveAt: the list no longer holds the item; later items moved down.
    {"RemoveAt", {"a", "b", "c"}, [](List& l) { l.RemoveAt(0); }, "remove(0,a,n2,b) ", "bc"},
    {"Remove", {"a", "b", "b"}, [](List& l) { EXPECT_TRUE(l.Remove("b")); }, "remove(1,b,n2,b) ", "ab"},
    {"Remove of a missing item", {"a"}, [](List& l) { EXPECT_FALSE(l.Remove("q")); }, "", "a"},
    {"RemoveAll", {"a", "b", "c"},
     [](List& l) { EXPECT_EQ(l.RemoveAll([](const std::string& s) { return s != "b"; }), 2); },
     "remove(0,a,n2,b) remove(1,c,n1,-) ", "b"},
    {"RemoveAll of the only match", {"a"},
     [](List& l) { EXPECT_EQ(l.RemoveAll([](const std::string& s) { return s == "a"; }), 1); }, "remove(0,a,n0,-) ",
     ""},
    // Clear: Count is 0 during every event.
    {"Clear", {"a", "b"}, [](List& l) { l.Clear(); }, "remove(0,a,n0,-) remove(1,b,n0,-) ", ""},
    {"Clear of an empty list", {}, [](List& l) { l.Clear(); }, "", ""},
    // Set raises also when old and new are equal.
    {"Set", {"a", "b"}, [](List& l) { l.Set(1, "c"); }, "set(1,b>c,n2,c) ", "ac"},
    {"Set to the same item", {"a"}, [](List& l) { l.Set(0, "a"); }, "set(0,a>a,n1,a) ", "a"},
    {"Sort", {"c", "a", "b"}, [](List& l) { l.Sort([](const std::string& x, const std::string& y) { return x.compare(y); }); },
     "sort(3) ", "abc"},
    {"Sort of an empty list", {}, [](List& l) { l.Sort([](const std::string&, const std::string&) { return 0; }); },
     "sort(0) ", ""},
};

TEST(EListTest, EventTimingAndCount) {
  for (const TimingCase& c : kTiming) {
    SCOPED_TRACE(c.name);
    List list;
    list.AddRange(c.initial);  // no listener yet
    Recorder recorder(list);
    c.op(list);
    EXPECT_EQ(recorder.log, c.events);
    EXPECT_EQ(Items(list), c.after);
  }
}

// Sorting n items must call the comparison n(n-1)/2 times: 3 calls for three items and 10 for
// five. Replacing the algorithm with std::sort would change the counts and lose the guarantee that
// equal items keep their order.
TEST(EListTest, SortComparesExactlyOncePerPairAndIsStable) {
  List list;
  list.AddRange({"3", "1", "2"});
  int comparisons = 0;
  list.Sort([&](const std::string& a, const std::string& b) {
    ++comparisons;
    return a.compare(b);
  });
  EXPECT_EQ(Items(list), "123");
  EXPECT_EQ(comparisons, 3);

  List pairs;
  pairs.AddRange({"b1", "a1", "b2", "a2", "b3"});
  comparisons = 0;
  // Comparing only the letter makes b1, b2 and b3 equal, so the digits reveal whether they stay in
  // their original sequence.
  pairs.Sort([&](const std::string& a, const std::string& b) {
    ++comparisons;
    return a[0] - b[0];  // by letter only
  });
  EXPECT_EQ(Items(pairs), "a1a2b1b2b3");
  EXPECT_EQ(comparisons, 10);
}

// Each case starts with a fresh list of a and b and a recorder, so a change or an event that
// happens before the exception shows up in the checks after it.
TEST(EListTest, FailuresChangeNothingAndRaiseNothing) {
  struct Case {
    const char* name;
    std::function<void(List&)> op;
    const char* message;  // null: a null-argument failure without a text of its own
    bool outOfRange;
  };
  std::vector<std::string> big(3);
  // Copying two items to index 2 needs four slots and this has three. The check on small[2] after
  // each case shows that no item was written before the size test failed.
  std::vector<std::string> small(3);
  const Case cases[] = {
      {"read below 0", [](List& l) { (void)l[-1]; }, "Index is out of range", true},
      {"read at Count", [](List& l) { (void)l[2]; }, "Index is out of range", true},
      {"set at Count", [](List& l) { l.Set(2, "x"); }, "Index is out of range", true},
      {"insert at Count + 1", [](List& l) { l.Insert(3, "x"); }, "Index for insert sould not be negative or larger than Count", true},
      {"insert at -1", [](List& l) { l.Insert(-1, "x"); }, "Index for insert sould not be negative or larger than Count", true},
      {"RemoveAt at Count", [](List& l) { l.RemoveAt(2); }, "Index for RemoveAt sould be available.", true},
      {"RemoveAt at -1", [](List& l) { l.RemoveAt(-1); }, "Index for RemoveAt sould be available.", true},
      {"capacity below Count", [](List& l) { l.SetCapacity(1); }, "Capacity cannot smaller than Count", true},
      {"CopyTo at -1", [&](List& l) { l.CopyTo(big, -1); }, "Begin index should not be negative.", true},
      {"CopyTo one slot short", [&](List& l) { l.CopyTo(small, 2); }, "The space of target array is not enough.", false},
      {"RemoveAll without a predicate", [](List& l) { l.RemoveAll(nullptr); }, nullptr, false},
      {"Find without a predicate", [](List& l) { l.Find(nullptr); }, nullptr, false},
      {"FindIndex without a predicate", [](List& l) { l.FindIndex(nullptr); }, nullptr, false},
      {"FindLastIndex without a predicate", [](List& l) { l.FindLastIndex(nullptr); }, nullptr, false},
      {"Sort without a comparison", [](List& l) { l.Sort(nullptr); }, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    list.AddRange({"a", "b"});
    Recorder recorder(list);
    try {
      c.op(list);
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::ArgumentNullException&) {
      EXPECT_EQ(c.message, nullptr);
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_TRUE(c.outOfRange);
      // Texts are compared character by character, so a message reworded in the list has to be
      // changed in the table as well.
      EXPECT_STREQ(e.what(), c.message);
    } catch (const Orvane::ArgumentException& e) {
      EXPECT_FALSE(c.outOfRange);
      ASSERT_NE(c.message, nullptr);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(Items(list), "ab");
    EXPECT_EQ(recorder.log, "");
    EXPECT_EQ(small[2], "");
  }
}

TEST(EListTest, SearchesAndCopy) {
  List list;
  list.AddRange({"a", "bb", "c", "dd"});
  auto twoLetters = [](const std::string& s) { return s.size() == 2; };
  EXPECT_EQ(list.IndexOf("c"), 2);
  EXPECT_EQ(list.IndexOf("q"), -1);
  EXPECT_TRUE(list.Contains("dd"));
  EXPECT_EQ(list.FindIndex(twoLetters), 1);
  EXPECT_EQ(list.FindLastIndex(twoLetters), 3);
  EXPECT_EQ(list.Find(twoLetters), "bb");
  EXPECT_EQ(list.Find([](const std::string& s) { return s.empty(); }), "");  // none: the null value
  std::vector<std::string> target(6, "-");
  // Four items from index 2 on end exactly at the sixth slot, and the two dashes in front must
  // survive.
  list.CopyTo(target, 2);
  EXPECT_EQ(target, (std::vector<std::string>{"-", "-", "a", "bb", "c", "dd"}));
  List empty;
  std::vector<std::string> none;
  empty.CopyTo(none, 0);  // passes the checks, copies nothing
}

TEST(EListTest, PointerItemsUseIdentity) {
  struct Ball {
    int id;
  };
  Ball b1{1};
  Ball b2{1};
  EList<Ball*> balls;
  balls.Add(&b1);
  // Null is an ordinary item for the list: it is stored, takes an index and can be found by
  // IndexOf.
  balls.Add(nullptr);
  EXPECT_TRUE(balls.Contains(&b1));
  EXPECT_FALSE(balls.Contains(&b2));  // an equal ball is another object
  EXPECT_EQ(balls.IndexOf(nullptr), 1);
  // The predicate also receives the stored null, so it must test the pointer before reading id.
  // Because it rejects null, a null result can only mean that nothing matched.
  EXPECT_EQ(balls.Find([](Ball* const& b) { return b != nullptr && b->id == 9; }), nullptr);
  // Items of a derived type can be appended.
  struct Striped : Ball {};
  Striped s{{3}};
  // The vector holds Striped pointers, which AddRange has to convert to Ball pointers one by one.
  // The new item gets index 2, behind b1 and the null.
  std::vector<Striped*> more{&s};
  balls.AddRange(more);
  EXPECT_EQ(balls[2], &s);
}

TEST(EListTest, AListAppendsItsOwnItems) {
  List list;
  list.AddRange({"a", "b"});
  Recorder recorder(list);
  // The source grows while it is being read. Only the two items present at the start may be
  // appended; a loop that followed the live Count would not end.
  list.AddRange(list);
  EXPECT_EQ(Items(list), "abab");
  EXPECT_EQ(recorder.log, "add(2,a,n3,a) add(3,b,n4,b) ");
}

TEST(EListTest, AListenerFailureLeavesTheStateOfThatMoment) {
  List list;
  list.Add("a");
  list.EventOnAdd.Add(nullptr, [](List&, int, const std::string&) { throw Orvane::InvalidOperationException("boom"); });
  EXPECT_THROW(list.Add("b"), Orvane::InvalidOperationException);
  EXPECT_EQ(list.Count(), 1);  // stored, but Count was not yet increased
  // Count is still 1 here, so b lies outside the list. Insert moves a to index 1, stores z and
  // raises Count to 2 before the listener throws, which leaves z and a.
  EXPECT_THROW(list.Insert(0, "z"), Orvane::InvalidOperationException);
  EXPECT_EQ(Items(list), "za");  // Insert had already counted the item
}

// A listener that changes the list while an added event runs: the listener
// after it still gets the added item itself, whatever became of its slot
// (moved, overwritten, cleared) or of the whole storage.
struct ChangeDuringAddCase {
  std::string name;
  std::function<void(List&)> add;
  std::function<void(List&)> change;
};

TEST(EListTest, AListenerThatChangesTheListLeavesLaterListenersTheAddedItem) {
  const std::pair<const char*, std::function<void(List&)>> adds[] = {
      {"Add", [](List& l) { l.Add("new"); }},
      {"Insert", [](List& l) { l.Insert(1, "new"); }},
      {"AddRange", [](List& l) { l.AddRange({std::string("new")}); }},
  };
  const std::pair<const char*, std::function<void(List&)>> changes[] = {
      {"moves the storage", [](List& l) { l.SetCapacity(64); }},
      {"inserts in front", [](List& l) { l.Insert(0, "front"); }},
      {"removes the first item", [](List& l) { l.RemoveAt(0); }},
      {"clears the list", [](List& l) { l.Clear(); }},
  };
  std::vector<ChangeDuringAddCase> cases;
  // Pairs each of the three ways to add with each of the four changes, giving twelve cases whose
  // joined names identify a failure.
  for (const auto& [addName, add] : adds) {
    for (const auto& [changeName, change] : changes) {
      cases.push_back({std::string(addName) + ", the first listener " + changeName, add, change});
    }
  }
  for (const ChangeDuringAddCase& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    list.AddRange({"a", "b"});
    bool changed = false;
    // The addresses of changed and seen double as owners, which keeps the two subscriptions apart.
    // This one is registered first so that it runs first.
    list.EventOnAdd.Add(&changed, [&](List& l, int, const std::string&) {
      // The change that inserts in front raises an add event of its own and calls this listener
      // again. The flag is set before the change, so that recursion stops after one level.
      if (changed) return;
      changed = true;
      c.change(l);
    });
    std::vector<std::string> seen;
    // Runs after the first listener has changed the list, and stores a copy of the item it is
    // given so that it can be checked later.
    list.EventOnAdd.Add(&seen, [&](List&, int, const std::string& item) { seen.push_back(item); });
    c.add(list);
    EXPECT_TRUE(changed);
    ASSERT_FALSE(seen.empty());
    // The last record counts, not the first. When the first listener inserts front, the nested
    // event finishes before the outer one goes on, so seen holds front and then new.
    EXPECT_EQ(seen.back(), "new");
  }
}

TEST(EListTest, EnumerationGoesOnByIndex) {
  List list;
  list.AddRange({"a", "b", "c", "d"});
  std::string seen;
  for (const std::string& s : list) {
    seen += s;
    // Removing a moves b to index 0, while the walk continues at index 1, which is now c. The
    // reference s must not be read after this call, as the slots have shifted.
    if (s == "a") list.RemoveAt(0);  // the walk skips one item
  }
  EXPECT_EQ(seen, "acd");
}

TEST(EListTest, UnsubscribedListenersAreNotCalled) {
  List list;
  int calls = 0;
  int owner = 0;
  // The address of owner serves only as a key; Remove has to be given the same address to find the
  // subscription.
  list.EventOnAdd.Add(&owner, [&](List&, int, const std::string&) { ++calls; });
  list.Add("a");
  list.EventOnAdd.Remove(&owner);
  list.Add("b");
  EXPECT_EQ(calls, 1);
}

using Map = ESortedList<int, std::string>;

// The moments differ from those of the plain list. Here Add notifies with the new entry already
// counted, n1 and then n2, and Clear notifies while both entries are still counted, where the
// plain list already reports 0.
TEST(ESortedListTest, EventsAndOrder) {
  Map map;
  std::string log;
  map.EventOnAdd.Add(nullptr, [&](Map& m, const int& k, const std::string& v) {
    log += "add" + std::to_string(k) + v + "(n" + std::to_string(m.Count()) + ") ";
  });
  map.EventOnRemove.Add(nullptr, [&](Map& m, const int& k, const std::string& v) {
    log += "remove" + std::to_string(k) + v + "(n" + std::to_string(m.Count()) + ") ";
  });
  map.EventOnSet.Add(nullptr, [&](Map&, const int& k, const std::string& o, const std::string& n) {
    log += "set" + std::to_string(k) + o + ">" + n + " ";
  });
  map.Add(2, "b");
  map.Add({1, "a"});
  // The log is compared only after all the refused calls and the Set to an equal value, so an
  // event raised by one of them would show there.
  EXPECT_THROW(map.Add(1, "x"), Orvane::ArgumentException);
  map.Set(1, "a");  // same value: nothing
  map.Set(1, "z");
  EXPECT_THROW(map.Set(7, "q"), Orvane::KeyNotFoundException);
  EXPECT_THROW((void)map[7], Orvane::KeyNotFoundException);
  // Key 2 exists but holds b. Removing by pair needs both parts to match, so the entry stays and
  // no event is logged.
  EXPECT_FALSE(map.Remove(std::pair<int, std::string>(2, "x")));  // value differs
  EXPECT_EQ(log, "add2b(n1) add1a(n2) set1a>z ");
  std::string order;
  for (const auto& [k, v] : map) order += std::to_string(k) + v;
  EXPECT_EQ(order, "1z2b");
  // Drops the earlier events so that the next comparison sees only those raised by Clear.
  log.clear();
  map.Clear();  // ascending key order, every entry still present
  EXPECT_EQ(log, "remove1z(n2) remove2b(n2) ");
  EXPECT_EQ(map.Count(), 0);
  // A missing key gives false here, whereas Set and the indexer throw for it.
  EXPECT_FALSE(map.Remove(1));
}

}  // namespace
