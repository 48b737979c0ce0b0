/*
 * Builds the shell's error page for a failed load. The headline and cause are chosen by kind and
 * name the host taken from load_failure_host. load_failure_page puts them together with the
 * bounded address, an optional retry link and the engine's detail, passing every outside text
 * through escaped. bounded caps outside text at 2048 bytes, and retry_address gives a link only
 * for an address that parses and is not javascript or data.
 */
#include "window_shell/core/load_failure/load_failure.hpp"

#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {
namespace {

// The engine's text and the address come from outside: bounded, so a page of
// megabytes is never made from them.
constexpr std::size_t max_shown_bytes = 2048;

std::string bounded(std::string_view text) {
  std::string whole = utf8_lossy(text);
  if (whole.size() <= max_shown_bytes) return whole;
  std::size_t end = 0;
  while (end < whole.size()) {
    const auto step = decode_utf8_step(whole, end);
    // The loop stops before the step that would pass the limit, so the cut falls between code
    // points. A 3-byte character at bytes 2046 to 2048 is left out, and the text ends at 2046
    // bytes plus the ellipsis.
    if (end + step.length > max_shown_bytes) break;
    end += step.length;
  }
  return whole.substr(0, end) + "…";
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each character that could close a quoted attribute or open a tag is replaced, so the same
  // output is fit for element text and for the double-quoted href.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string status_text(const load_failure& failure) {
  // For example, status 502 gives "（HTTP 502）". With no status the text is empty, and the gateway
  // and http_status sentences go without the parenthesis.
  return failure.http_status ? "（HTTP " + std::to_string(*failure.http_status) + "）" : std::string();
}

std::string certificate_reasons(const certificate_problems& p) {
  std::string reasons;
  auto add = [&reasons](const char* text) {
    // Reasons are joined with a full-width semicolon. With no flag set the result is empty, and
    // the certificate sentence then has no parenthesis.
    if (!reasons.empty()) reasons += "；";
    reasons += text;
  };
  if (p.unknown_authority) add("颁发此证书的机构不受信任");
  if (p.wrong_host) add("证书与该主机名不符");
  if (p.expired) add("证书已过期");
  if (p.not_yet_valid) add("证书尚未生效");
  if (p.revoked) add("证书已被吊销");
  if (p.insecure) add("证书使用了不安全的算法");
  return reasons;
}

// Where the retry link goes: the address as the URL parser writes it, so the
// link is an address and nothing else; one that does not parse gets no link.
std::optional<std::string> retry_address(std::string_view address) {
  auto parsed = parse_url(address);
  if (!parsed.ok()) return std::nullopt;
  // A javascript: or data: address parses but still gets no link, so the button only ever asks for
  // an address to load.
  if (parsed->scheme == "javascript" || parsed->scheme == "data") return std::nullopt;
  return parsed->href();
}

}  // namespace

std::string load_failure_host(std::string_view address) {
  auto parsed = parse_url(address);
  if (parsed.ok() && parsed->has_host() && !parsed->host.empty()) return parsed->host_and_port();
  return bounded(address);
}

std::string load_failure_headline(const load_failure& failure) {
  // Both TLS kinds get the secure-connection headline, and every other kind gets the page
  // headline.
  if (failure.kind == load_failure_kind::tls_certificate || failure.kind == load_failure_kind::tls)
    return "无法安全地连接到 " + load_failure_host(failure.address);
  return "无法打开 " + load_failure_host(failure.address) + " 的页面";
}

std::string load_failure_cause(const load_failure& failure) {
  const std::string host = load_failure_host(failure.address);
  switch (failure.kind) {
    case load_failure_kind::name_not_resolved:
      return "找不到主机 " + host + " 的地址（域名解析失败）。请检查网络连接和网址是否正确。";
    case load_failure_kind::connection_refused:
      return host + " 拒绝了连接，该服务可能暂时没有运行。";
    case load_failure_kind::no_route:
      return "无法到达 " + host + "：网络不可用，或没有通往该主机的路由。";
    case load_failure_kind::timed_out:
      return "连接 " + host + " 超时，对方长时间没有响应。";
    case load_failure_kind::proxy:
      return "无法通过代理服务器连接到 " + host + "。请检查代理设置。";
    case load_failure_kind::gateway:
      return "代理服务器或网关无法连接到 " + host + status_text(failure) + "。";
    case load_failure_kind::connection_lost:
      return "与 " + host + " 的连接在收到回应之前意外中断。";
    case load_failure_kind::tls_certificate: {
      const std::string reasons = certificate_reasons(failure.certificate);
      return host + " 的安全证书不受信任" + (reasons.empty() ? "" : "（" + reasons + "）") +
             "。为保护您的信息，连接已被阻止，且无法忽略此错误继续访问。";
    }
    case load_failure_kind::tls:
      return "与 " + host + " 建立安全连接失败。为保护您的信息，连接已被阻止。";
    case load_failure_kind::http_status:
      return host + " 返回了错误" + status_text(failure) + "，没有可以显示的内容。";
    case load_failure_kind::network:
      // network, like any value outside the listed kinds, falls through to the generic sentence
      // after the switch.
      break;
  }
  return "连接 " + host + " 时发生网络错误。";
}

std::string load_failure_page(const load_failure& failure) {
  std::string page =
      "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      // Nothing runs and nothing is fetched: only its own style and a link away.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
      "<title>无法打开页面</title><style>"
      "html{background:#f2f3f5;color:#202124;font:16px/1.6 sans-serif}"
      "body{margin:0;padding:56px 48px}main{max-width:640px}"
      "h1{font-size:22px;font-weight:normal;margin:0 0 16px}"
      "p{margin:0 0 12px}.address,.detail{color:#5f6368;font-size:13px;word-break:break-all}"
      ".retry{display:inline-block;margin:20px 0 28px;padding:10px 28px;border-radius:4px;"
      "background:#1a73e8;color:#fff;text-decoration:none;font-size:15px}"
      "</style></head><body><main>";
  page += "<h1>" + escaped(load_failure_headline(failure)) + "</h1>";
  page += "<p>" + escaped(load_failure_cause(failure)) + "</p>";
  page += "<p class=\"address\">网址：" + escaped(bounded(failure.address)) + "</p>";
  // The advice line and the retry button appear together, only when retry_address gives a link.
  // Certificate and TLS failures advise contacting the provider instead of checking the network.
  if (auto again = retry_address(failure.address)) {
    page += failure.kind == load_failure_kind::tls_certificate || failure.kind == load_failure_kind::tls
                ? "<p>如果此问题持续出现，请联系服务提供方或系统管理员。</p>"
                : "<p>请检查网络连接后重试。</p>";
    page += "<a class=\"retry\" href=\"" + escaped(*again) + "\">重试</a>";
  }
  // An empty engine text adds no detail paragraph.
  if (!failure.detail.empty()) page += "<p class=\"detail\">详细信息：" + escaped(bounded(failure.detail)) + "</p>";
  page += "</main></body></html>";
  return page;
}

}  // namespace zs
