#pragma once
// Texts written in code. Each property is a Chinese source text passed
// through the code-text table of the current language, so a language without
// a translation (or before its file has arrived) shows the source text. This
// game shows TIPS_22 (the network notice), TIPS_83 (progress cannot be saved),
// UI_4 (the title of the preload screen, in bracket markup), the settlement's
// UI_7, UI_8, UI_13 to UI_15, PLACE_* and PART_*, and the pause panel's UI_16
// to UI_22; the others belong to screens the frame offers and this game does
// not have.

#include <string>
#include <string_view>
#include <vector>

namespace localisation {

class GameText {
 public:
  // The code-text translation of a source text.
  static std::string _(const std::string& text);
  // The template translation of a source text.
  static std::string __(const std::string& text);  // NOLINT(bugprone-reserved-identifier): the lookup's own name

  struct Entry {
    const char* name;    // the property's name, "TIPS_22"
    const char* source;  // its source text, what translation files key on
  };
  // Every property, in declaration order.
  static const std::vector<Entry>& Entries();
  // The source text of a property by name; null for an unknown name.
  static const char* Source(const std::string& propertyName);

  // A race place as the language writes it: the table's own form for 1 to 5
  // (ordinal endings differ per number), else UI_8's pattern.
  static std::string Place(int place);
  // A body part's name ("Cheetah_Legs") in the language; unknown parts show
  // their name with spaces.
  static std::string PartName(std::string_view part);
  // A race time in UI_14's pattern, one decimal, with the language's decimal mark.
  static std::string Seconds(double seconds);
  // What goes between the items of a list in the current language ("、", ", ").
  static std::string ListSeparator();
  // "," or "." for a language code ("de", "pt_BR", "en_US").
  static std::string DecimalMark(const std::string& code);

  static std::string TIPS_0();
  static std::string TIPS_1();
  static std::string TIPS_2();
  static std::string TIPS_3();
  static std::string TIPS_4();
  static std::string TIPS_5();
  static std::string TIPS_6();
  static std::string TIPS_7();
  static std::string TIPS_8();
  static std::string TIPS_9();
  static std::string TIPS_10();
  static std::string TIPS_11();
  static std::string TIPS_12();
  static std::string TIPS_13();
  static std::string TIPS_14();
  static std::string TIPS_15();
  static std::string TIPS_16();
  static std::string TIPS_17();
  static std::string TIPS_18();
  static std::string TIPS_19();
  static std::string TIPS_20();
  static std::string TIPS_21();
  static std::string TIPS_22();
  static std::string TIPS_23();
  static std::string TIPS_25();
  static std::string TIPS_26();
  static std::string TIPS_27();
  static std::string TIPS_28();
  static std::string TIPS_29();
  static std::string TIPS_30();
  static std::string TIPS_31();
  static std::string TIPS_32();
  static std::string TIPS_33();
  static std::string TIPS_34();
  static std::string TIPS_35();
  static std::string TIPS_36();
  static std::string TIPS_37();
  static std::string TIPS_38();
  static std::string TIPS_39();
  static std::string TIPS_40();
  static std::string TIPS_41();
  static std::string TIPS_42();
  static std::string TIPS_43();
  static std::string TIPS_44();
  static std::string TIPS_45();
  static std::string TIPS_46();
  static std::string TIPS_47();
  static std::string TIPS_48();
  static std::string TIPS_49();
  static std::string TIPS_50();
  static std::string TIPS_51();
  static std::string TIPS_52();
  static std::string TIPS_53();
  static std::string TIPS_54();
  static std::string TIPS_55();
  static std::string TIPS_61();
  static std::string TIPS_62();
  static std::string TIPS_63();
  static std::string TIPS_64();
  static std::string TIPS_65();
  static std::string TIPS_66();
  static std::string TIPS_67();
  static std::string TIPS_68();
  static std::string TIPS_69();
  static std::string TIPS_70();
  static std::string TIPS_71();
  static std::string TIPS_72();
  static std::string TIPS_73();
  static std::string TIPS_74();
  static std::string TIPS_77();
  static std::string TIPS_78();
  static std::string TIPS_79();
  static std::string TIPS_80();
  static std::string TIPS_81();
  static std::string TIPS_82();
  static std::string TIPS_83();
  static std::string COMMON_1();
  static std::string COMMON_2();
  static std::string COMMON_7();
  static std::string COMMON_15();
  static std::string COMMON_16();
  static std::string TIME_0();
  static std::string TIME_1();
  static std::string TIME_2();
  static std::string NOTIFY_0();
  static std::string UI_0();
  static std::string UI_1();
  static std::string UI_2();
  static std::string UI_3();
  static std::string UI_4();
  static std::string UI_5();
  static std::string UI_6();
  static std::string UI_7();
  static std::string UI_8();
  static std::string UI_9();
  static std::string UI_10();
  static std::string UI_11();
  static std::string UI_12();
  static std::string UI_13();
  static std::string UI_14();
  static std::string UI_15();
  static std::string UI_16();
  static std::string UI_17();
  static std::string UI_18();
  static std::string UI_19();
  static std::string UI_20();
  static std::string UI_21();
  static std::string UI_22();
  static std::string PLACE_1();
  static std::string PLACE_2();
  static std::string PLACE_3();
  static std::string PLACE_4();
  static std::string PLACE_5();
  static std::string PART_Cheetah_Legs();
  static std::string PART_Crocodile_Tail();
  static std::string PART_Eagle_Wings();
  static std::string PART_Elephant_Head();
  static std::string PART_Frog_Arms();
  static std::string PART_Giraffe_Head();
  static std::string PART_Human_Arms();
  static std::string PART_Human_Body();
  static std::string PART_Human_Head();
  static std::string PART_Human_Legs();
  static std::string PART_Monkey_Arms();
  static std::string PART_Rabbit_Legs();
  static std::string PART_Rhino_Head();
  static std::string PART_Shark_Fin();
  static std::string PART_Turtle_Shell();
};

}  // namespace localisation
