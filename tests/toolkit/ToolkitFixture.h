#pragma once
// A headless engine whose resources folder holds a small test package, with
// a fresh UI root per test.

#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "toolkit/UIRoot.h"

class ToolkitTest : public testing_support::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    _assets = _dir->path() + "/assets";
    std::filesystem::create_directories(_assets + "/Resources/UI");
    std::filesystem::create_directories(_assets + "/Scenes");
    Write("Resources/UI/Test.xml", kPackage);
    o.assetsDir = _assets;
    return o;
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(_assets + "/" + rel, std::ios::binary) << text;
  }
  toolkit::UIRoot& root() { return toolkit::UIRoot::inst(); }

  std::string _assets;
  // Items refer to each other by id, not by name. The component c002 contains itself, so building
  // it would nest without end unless the builder stops.
  static constexpr const char* kPackage = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="tpkg0001" name="Test">
  <image id="img1" name="Dot" size="10,10" color="#ff0000"/>
  <component id="c001" name="Panel" size="400,300" opaque="true">
    <controller name="ctrlState" pages="start,run" selected="0"/>
    <graph id="n1" name="gpBg" xy="0,0" size="400,300" fillColor="#202020" relation="size"/>
    <text id="n2" name="lblTitle" xy="10,10" fontSize="20" color="#ffffff" text="Hello" ubb="true"/>
    <text id="n3" name="lblHint" xy="10,50" fontSize="20" text="Tap" gear="ctrlState:0"/>
    <item id="n4" name="btnGo" src="b001" xy="100,200"/>
    <image id="n5" name="imgDot" src="img1" xy="0,0" size="10,10"/>
    <transition name="tlFade">
      <item target="n2" action="alpha" time="0" duration="0.5" start="0" end="1" ease="Linear"/>
    </transition>
  </component>
  <button id="b001" name="GoBtn" size="120,60">
    <controller name="button" pages="up,down"/>
    <graph id="n1" name="bg" size="120,60" fillColor="#00aa00"/>
    <text id="n2" name="title" text="Go" fontSize="24"/>
  </button>
  <component id="c002" name="Nested" size="50,50">
    <item id="n1" name="inner" src="c002"/>
  </component>
</package>
)";
};
