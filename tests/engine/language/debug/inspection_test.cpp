// What a client sees of a stopped script.

#include "tests/engine/language/debug/session.h"

#include <gtest/gtest.h>

using namespace debugger;

namespace {

TEST(DebugFrames, EachShowsItsOwnVariablesAndObject)
{
    Session session(R"(
        class Link {
            dim id constructor
            private dim next
            function add() { next = new Link(id + 1) }
            function visit(depth as int) {
                const mine = 7
                if (depth == 0) next.visit(1)
                dim late = depth  #!
            }
        }
        dim first = new Link(10)
        first.add()
        first.visit(0)
    )");
    const Stop stop = session.runToStop();
    ASSERT_EQ(stop.stack(), "Link.visit:8 Link.visit:7 global.constructor:13");
    EXPECT_EQ(stop.frames[0].locals.list(), "depth=1 mine=7 result=undef");
    EXPECT_EQ(stop.frames[0].members.list(), "id=11 next=undef");
    EXPECT_EQ(stop.frames[1].locals.list(), "depth=0 mine=7 result=undef");
    EXPECT_EQ(stop.frames[1].members.list(), "id=10 next=<Link>{id=11 next=undef}");
    EXPECT_EQ(stop.frames[0].locals["mine"].flags, 0x9u);
    EXPECT_EQ(stop.frames[0].members["next"].flags, 0x41u);
    EXPECT_EQ(stop.frames[2].locals.list(), stop.frames[2].members.list());
    EXPECT_EQ(stop.frames[2].members["first"]["id"].value, "10");

    EXPECT_EQ(session.valueOf(0, "DEPTH"), "1");
    EXPECT_EQ(session.valueOf(1, "depth"), "0");
    EXPECT_EQ(session.valueOf(0, "id"), "11");
    EXPECT_EQ(session.valueOf(1, "next"), "<Link>");
    EXPECT_EQ(session.valueOf(0, "first"), "<Link>");
    EXPECT_EQ(session.valueOf(0, "late"), "none");
    EXPECT_EQ(session.valueOf(2, "id"), "none");
    EXPECT_EQ(session.valueOf(3, "first"), "none");
    EXPECT_EQ(session.valueOf(UINT32_MAX, "first"), "none");
}

TEST(DebugFrames, LocalsFollowTheBlocksOfTheText)
{
    Session session(R"(
        function fallback() {
            return 5  #!
        }
        function outer(x, y = fallback()) {
            enum Color { red; green; }
            function local(z) {
                dim x = "inner"
                return z  #!
            }
            for (i = 0, local(i) < 0, i++) {}
            foreach (1, hidden) local(2)
            dim late
        }
        if (true) {
            dim inBlock = 3
            outer(1)
        }
    )");
    Stop stop = session.runToStop();
    ASSERT_EQ(stop.stack(), "global.fallback:2 global.outer:4 global.constructor:16");
    EXPECT_EQ(stop.frames[1].locals.list(), "x=1");
    EXPECT_EQ(stop.frames[2].locals.list(), "inBlock=3");

    const std::string ofOuter = "Color=[2]{green=1 red=0} result=undef x=1 y=5";
    stop = session.runToStop();
    ASSERT_EQ(stop.stack(), "global.local:8 global.outer:10 global.constructor:16");
    EXPECT_EQ(stop.frames[0].locals.list(), ofOuter + " z=0") << "the outer x is listed";
    EXPECT_EQ(session.valueOf(0, "x"), "\"inner\"");
    EXPECT_EQ(session.valueOf(0, "green"), "1");
    EXPECT_EQ(stop.frames[1].locals.list(), ofOuter);

    stop = session.runToStop();
    EXPECT_EQ(stop.frames[0].locals.list(), ofOuter + " z=2");
    EXPECT_EQ(stop.frames[1].locals["hidden"].value, "0");
}

TEST(DebugFrames, ABaseClassIsCalledByThoseDerivedFromIt)
{
    Session session(R"(
        class A {
            dim a = 1
        }  #!
        class B inherit A {
            dim b = 2  #!
        }
        class C inherit B {}
        dim c = new C
    )");
    const Stop stop = session.runToStop();
    ASSERT_EQ(stop.stack(), "A.constructor:3 B.constructor:8 C.constructor:8 global.constructor:8");
    EXPECT_EQ(stop.frames[2].members.list(), "a=1");
    EXPECT_EQ(session.runToStop().stack(), "B.constructor:5 C.constructor:8 global.constructor:8");
}

TEST(DebugFrames, AreNamedByClassAndFunction)
{
    Session session(R"(
        function where() {
            return 0  #!
        }
        class Point {
            static dim origin = where()
            property x { get { return where() } }
            function move() { return x }
        }
        dim p = new Point
        p.move()
    )");
    EXPECT_EQ(session.runToStop().stack(), "global.where:2 Point.__static_constructor:5");
    EXPECT_EQ(session.runToStop().stack(),
              "global.where:2 Point._property_x:6 Point.move:7 global.constructor:10");
    session.client.goOn();
    EXPECT_TRUE(session.finish());
}

TEST(DebugFrames, ThoseBeyondFifteenAreGoneForGood)
{
    Session session(R"(
        function descend(n) {
            if (n > 0) descend(n - 1)
        }  #!
        descend(16)
        descend(0)
    )");
    for (const size_t count : {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1})
        EXPECT_EQ(session.runToStop().frames.size(), count);
}

TEST(DebugFrames, RunawayRecursionStopsWithItsLastCalls)
{
    Session session("dim known = 1; function again() { again() }; again()");
    const Stop stop = session.runToStop();
    EXPECT_EQ(stop.errorCode, 51u);
    EXPECT_EQ(stop.frames.size(), 15u);
    EXPECT_EQ(session.valueOf(14, "known"), "1");
    session.client.goOn();
    EXPECT_FALSE(session.finish());
}

TEST(DebugVariables, TreesAreLimitedInWidthAndDepth)
{
    Session session(R"(
        class Ring { dim next; }
        dim ring = new Ring; dim fits[49]; dim wide[50]; dim mixed = ((1, "two"), last: 3)
        dim named = (b: 1, A: 2, _c: 3)
        ring.next = ring
        ring.next = 0  #!
    )");
    const Node globals = session.runToStop().frames.at(0).members;
    EXPECT_EQ(globals["ring"].list(),
              "next=<Ring>{next=<Ring>{next=<Ring>{next=<Ring>{next=<Ring>}}}}");
    ASSERT_EQ(globals["fits"].children.size(), 49u);
    EXPECT_EQ(globals["fits"].children[2].name, "10");
    EXPECT_EQ(globals["wide"].value, "[50]");
    EXPECT_EQ(globals["wide"].list(), "");
    EXPECT_EQ(globals["mixed"].list(), "0=[2]{0=1 1=\"two\"} last=3");
    EXPECT_EQ(globals["named"].list(), "A=2 b=1 _c=3") << "case is ignored";
}

TEST(DebugVariables, OnlyARequestReadsProperties)
{
    Session session(R"(
        import sys.Timer
        dim timer = new Timer; dim text = "four"
        property answer = 1 { get { return answer + 41 } }
        timer.interval = 250
        text = ""  #!
    )");
    const Node globals = session.runToStop().frames.at(0).members;
    EXPECT_EQ(globals["timer"].list() + globals["text"].list(), "");
    EXPECT_EQ(globals["answer"].value, "1");
    EXPECT_EQ(session.valueOf(0, "answer"), "42");
    EXPECT_EQ(session.client.getVariable(0, "timer").value()["interval"].value, "250");

    const Node text = session.client.getVariable(0, "text").value();
    EXPECT_EQ(text["length"].value, "4");
    EXPECT_EQ(text.list().find("type="), std::string::npos);
}

TEST(DebugVariables, GettersLeaveTheScriptAsItWas)
{
    Session session(R"(
        class Addend {
            function operator + (n) {
                return n + 1  #!
            }
        }
        property get watched {
            return new Addend + 1  #!
        }
        property get failing { return missing }
        property get endless { return recurse() }
        function recurse() { return recurse() }
        print("first")  #!
        print("second")
    )");
    session.runToStop();
    EXPECT_EQ(session.valueOf(0, "watched"), "2");
    EXPECT_EQ(session.valueOf(0, "failing"), "none");
    EXPECT_EQ(session.valueOf(0, "endless"), "none");
    session.client.goOn();
    EXPECT_TRUE(session.finish());
    EXPECT_EQ(session.host.output().size(), 2u);
    EXPECT_EQ(session.host.error().code, 0u);
}

TEST(DebugVariables, AllCanBeReadAtAnError)
{
    Session session(R"(
        property get computed { return 3 }
        function main(p = 1) {
            if (true) { dim inner = 2; missing() }
        }
    )");
    EXPECT_EQ(session.runToStop().errorCode, 19u);
    EXPECT_EQ(session.valueOf(0, "p") + session.valueOf(0, "inner") +
                  session.valueOf(0, "computed"),
              "123");
}

TEST(DebugVariables, WhatNoMessageCanHoldIsLeftOut)
{
    for (const std::string making : {
             "dim seed = 1; dim all[40000] = (seed = seed * 69069 + 1); big = all",
             "foreach (60, i) big = (big, big)",
             "big = knot; foreach (49, i) knot.ends[i] = knot",
         }) {
        SCOPED_TRACE(making);
        Session session("class Knot { dim ends[]; }\n"
                        "dim small = 1; dim big; dim knot = new Knot; function make() {" +
                        making +
                        ";}; make()\n"
                        "knot.ends.clear()  #!\n");
        const Stop stop = session.runToStop();
        EXPECT_EQ(stop.stack(), "global.constructor:2");
        EXPECT_EQ(stop.frames.at(0).members.list(), "");
        EXPECT_EQ(session.valueOf(0, "big"), "none");
        EXPECT_EQ(session.valueOf(0, "small"), "1");
    }
}

} // namespace
