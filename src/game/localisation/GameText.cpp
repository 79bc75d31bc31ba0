#include "game/localisation/GameText.h"

#include <fmt/format.h>

#include "game/localisation/LangueModel.h"

namespace localisation {

// One line per property: its name and its source text.
#define VAVU_GAME_TEXTS(X)                                  \
  X(TIPS_0, "加载中，请稍候……")                             \
  X(TIPS_1, "网络连接超时，请稍后再试。")                   \
  X(TIPS_2, "确定")                                         \
  X(TIPS_3, "取消")                                         \
  X(TIPS_4, "视频还没有准备好，请稍后再试。")               \
  X(TIPS_5, "观看完整视频即可获得奖励。")                   \
  X(TIPS_6, "奖励已发放！")                                 \
  X(TIPS_7, "今日次数已用完，明天再来吧。")                 \
  X(TIPS_8, "金币不足。")                                   \
  X(TIPS_9, "钻石不足。")                                   \
  X(TIPS_10, "购买成功！")                                  \
  X(TIPS_11, "购买失败，请重试。")                          \
  X(TIPS_12, "恢复购买成功。")                              \
  X(TIPS_13, "没有可恢复的购买。")                          \
  X(TIPS_14, "分享成功！")                                  \
  X(TIPS_15, "分享失败。")                                  \
  X(TIPS_16, "已复制到剪贴板。")                            \
  X(TIPS_17, "确定要退出游戏吗？")                          \
  X(TIPS_18, "新版本已发布，请更新后继续。")                \
  X(TIPS_19, "存档已保存。")                                \
  X(TIPS_20, "存档读取失败。")                              \
  X(TIPS_21, "登录成功。")                                  \
  X(TIPS_22, "当前网络不可用，请检查后重试。")              \
  X(TIPS_23, "登录失败，请重试。")                          \
  X(TIPS_25, "图片下载失败。")                              \
  X(TIPS_26, "图片保存成功。")                              \
  X(TIPS_27, "图片保存失败，请允许访问相册。")              \
  X(TIPS_28, "请先完成当前关卡。")                          \
  X(TIPS_29, "该关卡尚未解锁。")                            \
  X(TIPS_30, "解锁成功！")                                  \
  X(TIPS_31, "恭喜获得新部件！")                            \
  X(TIPS_32, "皮肤已装备。")                                \
  X(TIPS_33, "皮肤尚未解锁。")                              \
  X(TIPS_34, "观看视频解锁。")                              \
  X(TIPS_35, "签到成功！")                                  \
  X(TIPS_36, "今天已经签到过了。")                          \
  X(TIPS_37, "连续签到可获得更多奖励。")                    \
  X(TIPS_38, "每日任务已刷新。")                            \
  X(TIPS_39, "任务完成！")                                  \
  X(TIPS_40, "领取成功！")                                  \
  X(TIPS_41, "奖励已领取过了。")                            \
  X(TIPS_42, "背包已满。")                                  \
  X(TIPS_43, "感谢您的评价！")                              \
  X(TIPS_44, "喜欢这个游戏吗？给我们评个分吧！")            \
  X(TIPS_45, "反馈已发送，谢谢！")                          \
  X(TIPS_46, "邮件客户端不可用。")                          \
  X(TIPS_47, "通知权限未开启。")                            \
  X(TIPS_48, "已开启通知。")                                \
  X(TIPS_49, "已关闭通知。")                                \
  X(TIPS_50, "音效已开启。")                                \
  X(TIPS_51, "音效已关闭。")                                \
  X(TIPS_52, "音乐已开启。")                                \
  X(TIPS_53, "音乐已关闭。")                                \
  X(TIPS_54, "震动已开启。")                                \
  X(TIPS_55, "震动已关闭。")                                \
  X(TIPS_61, "语言已切换，重启游戏后生效。")                \
  X(TIPS_62, "礼包码无效。")                                \
  X(TIPS_63, "礼包码已使用。")                              \
  X(TIPS_64, "兑换成功！")                                  \
  X(TIPS_65, "活动尚未开始。")                              \
  X(TIPS_66, "活动已结束。")                                \
  X(TIPS_67, "排行榜暂不可用。")                            \
  X(TIPS_68, "好友邀请已发送。")                            \
  X(TIPS_69, "邀请成功，奖励已发放！")                      \
  X(TIPS_70, "请输入昵称。")                                \
  X(TIPS_71, "昵称包含不允许的字符。")                      \
  X(TIPS_72, "昵称修改成功。")                              \
  X(TIPS_73, "头像修改成功。")                              \
  X(TIPS_74, "正在同步数据……")                              \
  X(TIPS_77, "数据同步成功。")                              \
  X(TIPS_78, "数据同步失败。")                              \
  X(TIPS_79, "账号已在其他设备登录。")                      \
  X(TIPS_80, "服务器维护中，请稍后再试。")                  \
  X(TIPS_81, "内容加载失败，点击重试。")                    \
  X(TIPS_82, "广告加载中……")                                \
  X(TIPS_83, "无法保存游戏进度，请检查存储空间。")          \
  X(COMMON_1, "确定")                                       \
  X(COMMON_2, "取消")                                       \
  X(COMMON_7, "关闭")                                       \
  X(COMMON_15, "免费")                                      \
  X(COMMON_16, "领取")                                      \
  X(TIME_0, "{0}天")                                        \
  X(TIME_1, "{0}小时")                                      \
  X(TIME_2, "{0}分钟")                                      \
  X(NOTIFY_0, "你的跑者已经准备好了，快来挑战新关卡吧！")   \
  X(UI_0, "开始游戏")                                       \
  X(UI_1, "设置")                                           \
  X(UI_2, "关卡 {0}")                                       \
  X(UI_3, "点击开始")                                       \
  X(UI_4, "Vavuvirarudo[br][/br][size=40]Mix & Run[/size]") \
  X(UI_5, "下一关")                                         \
  X(UI_6, "重新开始")                                       \
  X(UI_7, "胜利！")                                         \
  X(UI_8, "第{0}名")                                        \
  X(UI_9, "音效")                                           \
  X(UI_10, "音乐")                                          \
  X(UI_11, "震动")                                          \
  X(UI_12, "语言")                                          \
  X(UI_13, "再试一次！")                                    \
  X(UI_14, "用时 {0} 秒")                                   \
  X(UI_15, "没有拿到部位")                                  \
  X(UI_16, "已暂停")                                        \
  X(UI_17, "继续")                                          \
  X(UI_18, "音乐：开")                                      \
  X(UI_19, "音乐：关")                                      \
  X(UI_20, "音效：开")                                      \
  X(UI_21, "音效：关")                                      \
  X(UI_22, "退出")                                          \
  X(PLACE_1, "第1名")                                       \
  X(PLACE_2, "第2名")                                       \
  X(PLACE_3, "第3名")                                       \
  X(PLACE_4, "第4名")                                       \
  X(PLACE_5, "第5名")                                       \
  X(PART_Cheetah_Legs, "猎豹腿")                            \
  X(PART_Crocodile_Tail, "鳄鱼尾")                          \
  X(PART_Eagle_Wings, "鹰翅膀")                             \
  X(PART_Elephant_Head, "大象头")                           \
  X(PART_Frog_Arms, "青蛙手臂")                             \
  X(PART_Giraffe_Head, "长颈鹿头")                          \
  X(PART_Human_Arms, "人类手臂")                            \
  X(PART_Human_Body, "人类身体")                            \
  X(PART_Human_Head, "人类头")                              \
  X(PART_Human_Legs, "人类腿")                              \
  X(PART_Monkey_Arms, "猴子手臂")                           \
  X(PART_Rabbit_Legs, "兔子腿")                             \
  X(PART_Rhino_Head, "犀牛头")                              \
  X(PART_Shark_Fin, "鲨鱼鳍")                               \
  X(PART_Turtle_Shell, "乌龟壳")

// The lookup matches the whole source text exactly, so editing even its punctuation in the list
// cuts it off from its translation. Properties with the same source share one translation: TIPS_2
// and COMMON_1 are both "确定". The table is searched again on each call, so a text fetched before
// the translation file arrives stays in source form until it is fetched again. Placeholders such
// as {0} come back unfilled.
std::string GameText::_(const std::string& text) { return LangueModel::inst().TransCodeText(text); }
// Searches the model's separate template table, so an entry of the code-text table is not found
// here. The generated properties do not use it.
std::string GameText::__(const std::string& text) { return LangueModel::inst().TransTemplateText(text); }

const std::vector<GameText::Entry>& GameText::Entries() {
// The # turns the property name into a string: X(TIPS_2, "确定") becomes {"TIPS_2", "确定"}, and the
// trailing comma separates it from the next entry.
#define VAVU_GAME_TEXT_ENTRY(name, source) {#name, source},
  // Built once, on the first call. Entry keeps bare pointers, which stay valid because they point
  // at string literals.
  static const std::vector<Entry> entries{VAVU_GAME_TEXTS(VAVU_GAME_TEXT_ENTRY)};
#undef VAVU_GAME_TEXT_ENTRY
  return entries;
}

const char* GameText::Source(const std::string& propertyName) {
  for (const Entry& e : Entries())
    if (propertyName == e.name) return e.source;
  return nullptr;
}

std::string GameText::Place(int place) {
  const std::string number = std::to_string(place);
  const std::string own = "第" + number + "名";
  // Places with a form of their own (ordinal endings) come from the table.
  if (place >= 1 && place <= 5 && LangueModel::inst().HasCodeText(own)) return _(own);
  std::string pattern = UI_8();
  const size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, number);
  return pattern;
}

std::string GameText::PartName(std::string_view part) {
  const std::string name = "PART_" + std::string(part);
  if (const char* source = Source(name)) return _(source);
  std::string plain(part);
  for (char& c : plain)
    if (c == '_') c = ' ';
  return plain;
}

std::string GameText::Seconds(double seconds) {
  std::string number = fmt::format("{:.1f}", seconds);
  const std::string mark = DecimalMark(LangueModel::inst().langueCode);
  if (const size_t dot = number.find('.'); dot != std::string::npos) number.replace(dot, 1, mark);
  std::string pattern = UI_14();
  const size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, number);
  return pattern;
}

std::string GameText::DecimalMark(const std::string& code) {
  static const char* const kComma[] = {"de", "es", "fr", "it", "pt", "nl", "pl", "ru", "uk", "tr", "id", "vi"};
  const std::string language = code.substr(0, code.find('_'));
  for (const char* c : kComma)
    if (language == c) return ",";
  return ".";
}

std::string GameText::ListSeparator() {
  const std::string& code = LangueModel::inst().langueCode;
  const std::string language = code.substr(0, code.find('_'));
  if (language == "zh" || language == "ja") return "、";
  if (language == "ar") return "، ";
  return ", ";
}

#define VAVU_GAME_TEXT_PROPERTY(name, source) \
  std::string GameText::name() { return _(source); }
VAVU_GAME_TEXTS(VAVU_GAME_TEXT_PROPERTY)
#undef VAVU_GAME_TEXT_PROPERTY
#undef VAVU_GAME_TEXTS

}  // namespace localisation
