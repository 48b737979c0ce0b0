#include "context/app_context/page_texts.hpp"

namespace zolvi {

zs::browser_texts launcher_page_texts() {
  zs::browser_texts texts;
  // The close question's title and button style: "提示信息", a short question,
  // the accepting button first.
  texts.question_title = "提示信息";
  texts.question = "{origin} 请求{what}，是否允许？";
  texts.allow = "允许";
  texts.deny = "拒绝";
  texts.separator = "、";
  texts.notification = "发送通知";
  texts.camera = "使用摄像头";
  texts.microphone = "使用麦克风";
  texts.location = "获取您的位置";
  texts.open_action = "打开";
  texts.save_title = "保存文件";
  texts.download_finished = "下载完成";
  texts.download_failed = "下载失败";
  texts.failed_body = "{name}：{reason}";
  texts.network_failure = "网络连接失败";
  texts.destination_failure = "无法写入文件";
  texts.name_taken = "同名文件已存在";
  return texts;
}

}  // namespace zolvi
