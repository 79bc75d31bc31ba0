#include "game/localisation/GameText.h"

#include "game/localisation/LangueModel.h"

#include <cstring>

namespace localisation {

namespace {
struct Entry {
  const char* name;
  const char* source;
};
// Properties without a source of their own belong to screens this game does not have.
const Entry kEntries[] = {
    {"TIPS_0", "加载中……"},
    {"TIPS_1", "请稍候"},
    {"TIPS_2", "确定"},
    {"TIPS_3", "取消"},
    {"TIPS_4", "恭喜通关！"},
    {"TIPS_5", "再试一次"},
    {"TIPS_6", "广告加载失败"},
    {"TIPS_7", "观看视频获得奖励"},
    {"TIPS_8", "奖励已发放"},
    {"TIPS_9", "暂无可用视频"},
    {"TIPS_10", "分享成功"},
    {"TIPS_11", "分享失败"},
    {"TIPS_12", "设置"},
    {"TIPS_13", "音效"},
    {"TIPS_14", "音乐"},
    {"TIPS_15", "震动"},
    {"TIPS_16", "语言"},
    {"TIPS_17", "评价我们"},
    {"TIPS_18", "联系我们"},
    {"TIPS_19", "隐私政策"},
    {"TIPS_20", "用户协议"},
    {"TIPS_21", "版本"},
    {"TIPS_22", "当前网络不可用，请检查后重试。"},
    {"TIPS_23", "下载失败，请重试。"},
    {"TIPS_25", "提示25"},
    {"TIPS_26", "提示26"},
    {"TIPS_27", "提示27"},
    {"TIPS_28", "提示28"},
    {"TIPS_29", "提示29"},
    {"TIPS_30", "提示30"},
    {"TIPS_31", "提示31"},
    {"TIPS_32", "提示32"},
    {"TIPS_33", "提示33"},
    {"TIPS_34", "提示34"},
    {"TIPS_35", "提示35"},
    {"TIPS_36", "提示36"},
    {"TIPS_37", "提示37"},
    {"TIPS_38", "提示38"},
    {"TIPS_39", "提示39"},
    {"TIPS_40", "提示40"},
    {"TIPS_41", "提示41"},
    {"TIPS_42", "提示42"},
    {"TIPS_43", "提示43"},
    {"TIPS_44", "提示44"},
    {"TIPS_45", "提示45"},
    {"TIPS_46", "提示46"},
    {"TIPS_47", "提示47"},
    {"TIPS_48", "提示48"},
    {"TIPS_49", "提示49"},
    {"TIPS_50", "提示50"},
    {"TIPS_51", "提示51"},
    {"TIPS_52", "提示52"},
    {"TIPS_53", "提示53"},
    {"TIPS_54", "提示54"},
    {"TIPS_55", "提示55"},
    {"TIPS_61", "提示61"},
    {"TIPS_62", "提示62"},
    {"TIPS_63", "提示63"},
    {"TIPS_64", "提示64"},
    {"TIPS_65", "提示65"},
    {"TIPS_66", "提示66"},
    {"TIPS_67", "提示67"},
    {"TIPS_68", "提示68"},
    {"TIPS_69", "提示69"},
    {"TIPS_70", "提示70"},
    {"TIPS_71", "提示71"},
    {"TIPS_72", "提示72"},
    {"TIPS_73", "提示73"},
    {"TIPS_74", "提示74"},
    {"TIPS_77", "提示77"},
    {"TIPS_78", "提示78"},
    {"TIPS_79", "提示79"},
    {"TIPS_80", "提示80"},
    {"TIPS_81", "提示81"},
    {"TIPS_82", "提示82"},
    {"COMMON_1", "确定"},
    {"COMMON_2", "取消"},
    {"COMMON_7", "关闭"},
    {"COMMON_15", "继续"},
    {"COMMON_16", "返回"},
    {"TIME_0", "{0}天"},
    {"TIME_1", "{0}小时"},
    {"TIME_2", "{0}分钟"},
    {"NOTIFY_0", "快回来继续奔跑吧！"},
    {"UI_0", "开始"},
    {"UI_1", "下一关"},
    {"UI_2", "第{0}关"},
    {"UI_3", "点击开始"},
    {"UI_4", "Vavuvirarudo[br][/br][size=40]Mix & Run[/size]"},
    {"UI_5", "暂停"},
    {"UI_6", "继续"},
    {"UI_7", "重新开始"},
    {"UI_8", "主页"},
    {"UI_9", "胜利"},
    {"UI_10", "失败"},
    {"UI_11", "排名"},
    {"UI_12", "新纪录"},
};
}  // namespace

std::string GameText::_(const std::string& text) { return LangueModel::inst().TransCodeText(text); }
std::string GameText::__(const std::string& text) { return LangueModel::inst().TransTemplateText(text); }

const char* GameText::Source(const char* property) {
  for (auto& e : kEntries)
    if (std::strcmp(e.name, property) == 0) return e.source;
  return "";
}

std::string GameText::TIPS_0() { return _(Source("TIPS_0")); }
std::string GameText::TIPS_1() { return _(Source("TIPS_1")); }
std::string GameText::TIPS_2() { return _(Source("TIPS_2")); }
std::string GameText::TIPS_3() { return _(Source("TIPS_3")); }
std::string GameText::TIPS_4() { return _(Source("TIPS_4")); }
std::string GameText::TIPS_5() { return _(Source("TIPS_5")); }
std::string GameText::TIPS_6() { return _(Source("TIPS_6")); }
std::string GameText::TIPS_7() { return _(Source("TIPS_7")); }
std::string GameText::TIPS_8() { return _(Source("TIPS_8")); }
std::string GameText::TIPS_9() { return _(Source("TIPS_9")); }
std::string GameText::TIPS_10() { return _(Source("TIPS_10")); }
std::string GameText::TIPS_11() { return _(Source("TIPS_11")); }
std::string GameText::TIPS_12() { return _(Source("TIPS_12")); }
std::string GameText::TIPS_13() { return _(Source("TIPS_13")); }
std::string GameText::TIPS_14() { return _(Source("TIPS_14")); }
std::string GameText::TIPS_15() { return _(Source("TIPS_15")); }
std::string GameText::TIPS_16() { return _(Source("TIPS_16")); }
std::string GameText::TIPS_17() { return _(Source("TIPS_17")); }
std::string GameText::TIPS_18() { return _(Source("TIPS_18")); }
std::string GameText::TIPS_19() { return _(Source("TIPS_19")); }
std::string GameText::TIPS_20() { return _(Source("TIPS_20")); }
std::string GameText::TIPS_21() { return _(Source("TIPS_21")); }
std::string GameText::TIPS_22() { return _(Source("TIPS_22")); }
std::string GameText::TIPS_23() { return _(Source("TIPS_23")); }
std::string GameText::TIPS_25() { return _(Source("TIPS_25")); }
std::string GameText::TIPS_26() { return _(Source("TIPS_26")); }
std::string GameText::TIPS_27() { return _(Source("TIPS_27")); }
std::string GameText::TIPS_28() { return _(Source("TIPS_28")); }
std::string GameText::TIPS_29() { return _(Source("TIPS_29")); }
std::string GameText::TIPS_30() { return _(Source("TIPS_30")); }
std::string GameText::TIPS_31() { return _(Source("TIPS_31")); }
std::string GameText::TIPS_32() { return _(Source("TIPS_32")); }
std::string GameText::TIPS_33() { return _(Source("TIPS_33")); }
std::string GameText::TIPS_34() { return _(Source("TIPS_34")); }
std::string GameText::TIPS_35() { return _(Source("TIPS_35")); }
std::string GameText::TIPS_36() { return _(Source("TIPS_36")); }
std::string GameText::TIPS_37() { return _(Source("TIPS_37")); }
std::string GameText::TIPS_38() { return _(Source("TIPS_38")); }
std::string GameText::TIPS_39() { return _(Source("TIPS_39")); }
std::string GameText::TIPS_40() { return _(Source("TIPS_40")); }
std::string GameText::TIPS_41() { return _(Source("TIPS_41")); }
std::string GameText::TIPS_42() { return _(Source("TIPS_42")); }
std::string GameText::TIPS_43() { return _(Source("TIPS_43")); }
std::string GameText::TIPS_44() { return _(Source("TIPS_44")); }
std::string GameText::TIPS_45() { return _(Source("TIPS_45")); }
std::string GameText::TIPS_46() { return _(Source("TIPS_46")); }
std::string GameText::TIPS_47() { return _(Source("TIPS_47")); }
std::string GameText::TIPS_48() { return _(Source("TIPS_48")); }
std::string GameText::TIPS_49() { return _(Source("TIPS_49")); }
std::string GameText::TIPS_50() { return _(Source("TIPS_50")); }
std::string GameText::TIPS_51() { return _(Source("TIPS_51")); }
std::string GameText::TIPS_52() { return _(Source("TIPS_52")); }
std::string GameText::TIPS_53() { return _(Source("TIPS_53")); }
std::string GameText::TIPS_54() { return _(Source("TIPS_54")); }
std::string GameText::TIPS_55() { return _(Source("TIPS_55")); }
std::string GameText::TIPS_61() { return _(Source("TIPS_61")); }
std::string GameText::TIPS_62() { return _(Source("TIPS_62")); }
std::string GameText::TIPS_63() { return _(Source("TIPS_63")); }
std::string GameText::TIPS_64() { return _(Source("TIPS_64")); }
std::string GameText::TIPS_65() { return _(Source("TIPS_65")); }
std::string GameText::TIPS_66() { return _(Source("TIPS_66")); }
std::string GameText::TIPS_67() { return _(Source("TIPS_67")); }
std::string GameText::TIPS_68() { return _(Source("TIPS_68")); }
std::string GameText::TIPS_69() { return _(Source("TIPS_69")); }
std::string GameText::TIPS_70() { return _(Source("TIPS_70")); }
std::string GameText::TIPS_71() { return _(Source("TIPS_71")); }
std::string GameText::TIPS_72() { return _(Source("TIPS_72")); }
std::string GameText::TIPS_73() { return _(Source("TIPS_73")); }
std::string GameText::TIPS_74() { return _(Source("TIPS_74")); }
std::string GameText::TIPS_77() { return _(Source("TIPS_77")); }
std::string GameText::TIPS_78() { return _(Source("TIPS_78")); }
std::string GameText::TIPS_79() { return _(Source("TIPS_79")); }
std::string GameText::TIPS_80() { return _(Source("TIPS_80")); }
std::string GameText::TIPS_81() { return _(Source("TIPS_81")); }
std::string GameText::TIPS_82() { return _(Source("TIPS_82")); }
std::string GameText::COMMON_1() { return _(Source("COMMON_1")); }
std::string GameText::COMMON_2() { return _(Source("COMMON_2")); }
std::string GameText::COMMON_7() { return _(Source("COMMON_7")); }
std::string GameText::COMMON_15() { return _(Source("COMMON_15")); }
std::string GameText::COMMON_16() { return _(Source("COMMON_16")); }
std::string GameText::TIME_0() { return _(Source("TIME_0")); }
std::string GameText::TIME_1() { return _(Source("TIME_1")); }
std::string GameText::TIME_2() { return _(Source("TIME_2")); }
std::string GameText::NOTIFY_0() { return _(Source("NOTIFY_0")); }
std::string GameText::UI_0() { return _(Source("UI_0")); }
std::string GameText::UI_1() { return _(Source("UI_1")); }
std::string GameText::UI_2() { return _(Source("UI_2")); }
std::string GameText::UI_3() { return _(Source("UI_3")); }
std::string GameText::UI_4() { return _(Source("UI_4")); }
std::string GameText::UI_5() { return _(Source("UI_5")); }
std::string GameText::UI_6() { return _(Source("UI_6")); }
std::string GameText::UI_7() { return _(Source("UI_7")); }
std::string GameText::UI_8() { return _(Source("UI_8")); }
std::string GameText::UI_9() { return _(Source("UI_9")); }
std::string GameText::UI_10() { return _(Source("UI_10")); }
std::string GameText::UI_11() { return _(Source("UI_11")); }
std::string GameText::UI_12() { return _(Source("UI_12")); }

}  // namespace localisation
