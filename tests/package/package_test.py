#!/usr/bin/env python3
"""The launcher as it installs and as it packs, checked on the real results.

  install   cmake --install into an empty root: exactly the expected files; the
            desktop entry and the AppStream file pass their validators and say
            what the package record and the welcome page say; the theme icons
            have their sizes.
  deb       cpack makes the .deb (the other cases read it).
  contents  the .deb: its control fields, no maintainer scripts, and exactly
            the files, with the same bytes, that cmake --install puts in place.
  lintian   lintian finds no error in it (warnings are printed).
  runs      unpacked with dpkg-deb -x into an empty root, its zolvi paints the
            welcome page under Xvfb, and the window's class is the desktop
            entry's StartupWMClass.

Every wait is bounded; each case ends what it started.
"""
import argparse
import configparser
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import traceback
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "standin"))
import launcher_driver as drive  # noqa: E402
import standin as service  # noqa: E402

MAIN_TITLE = "Zolvi"
BUTTON_BLUE = (64, 158, 255)  # the welcome page's log-in buttons
RUN = 120  # seconds for any one program


def run(*command, **kwargs):
    out = subprocess.run(command, capture_output=True, text=True, timeout=kwargs.pop("timeout", RUN), **kwargs)
    if out.returncode != 0:
        raise AssertionError(f"{command} ended with {out.returncode}:\n{out.stdout}\n{out.stderr}")
    return out.stdout


def files_under(root):
    """Every file and link under root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def expected_files(a):
    share = "usr/share"
    files = {"usr/bin/zolvi", f"{share}/applications/{a.identifier}.desktop",
             f"{share}/metainfo/{a.identifier}.metainfo.xml",
             f"{share}/icons/hicolor/scalable/apps/{a.identifier}.svg", f"{share}/man/man1/zolvi.1.gz",
             f"{share}/doc/{a.package}/copyright", f"{share}/doc/{a.package}/changelog.gz"}
    files |= {f"{share}/icons/hicolor/{s}x{s}/apps/{a.identifier}.png" for s in a.icon_sizes.split(",")}
    return files


def install(a, root):
    """cmake --install of the build into root, with the prefix the package uses."""
    run(a.cmake, "--install", a.build, "--prefix", os.path.join(root, "usr"))
    return files_under(root)


def desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    entry.optionxform = str  # keys are case-sensitive
    with open(path, encoding="utf-8") as f:
        entry.read_file(f)
    return entry["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def welcome_subtitle(source):
    """The subtitle of the welcome page: the paragraph right after its heading."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    after = text[text.index("<h1"):]
    paragraph = after[after.index("<p"):]
    return paragraph[paragraph.index(">") + 1:paragraph.index("</p>")].strip()


def deb_path(a):
    found = [f for f in os.listdir(a.deb_dir) if f.endswith(".deb")] if os.path.isdir(a.deb_dir) else []
    assert len(found) == 1, f"expected one .deb in {a.deb_dir} (made by the case deb), found {found}"
    return os.path.join(a.deb_dir, found[0])


# --- cases ---------------------------------------------------------------------


def case_install(a, work):
    root = os.path.join(work, "root")
    assert install(a, root) == expected_files(a), sorted(install(a, root) ^ expected_files(a))
    share = os.path.join(root, "usr", "share")

    desktop = os.path.join(share, "applications", f"{a.identifier}.desktop")
    run(a.desktop_file_validate, desktop)
    entry = desktop_entry(desktop)
    assert entry["Type"] == "Application", dict(entry)
    assert entry["Name"] == a.product_name, dict(entry)
    assert entry["Comment"] == welcome_subtitle(a.welcome_source), dict(entry)
    assert entry["Icon"] == a.identifier, dict(entry)
    assert entry["Exec"] == "zolvi", dict(entry)
    assert entry["X-GNOME-SingleWindow"] == "true", dict(entry)
    assert entry["StartupWMClass"], dict(entry)

    metainfo = os.path.join(share, "metainfo", f"{a.identifier}.metainfo.xml")
    run(a.appstreamcli, "validate", "--no-net", "--pedantic", metainfo)
    component = ET.parse(metainfo).getroot()
    assert component.get("type") == "desktop-application"
    assert component.findtext("id") == a.identifier
    assert component.findtext("name") == a.product_name
    assert component.findtext("summary") == a.description
    assert component.findtext("launchable") == f"{a.identifier}.desktop"
    assert [r.get("version") for r in component.iter("release")] == [a.version]

    for size in a.icon_sizes.split(","):
        png = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", f"{a.identifier}.png")
        assert png_size(png) == (int(size), int(size)), (png, png_size(png))
    with open(os.path.join(share, "icons", "hicolor", "scalable", "apps", f"{a.identifier}.svg"), "rb") as f, \
            open(a.mark, "rb") as mark:
        assert f.read() == mark.read(), "the scalable icon is not the mark"


def case_deb(a, work):
    shutil.rmtree(a.deb_dir, ignore_errors=True)
    os.makedirs(a.deb_dir)
    run(a.cpack, "--config", os.path.join(a.build, "CPackConfig.cmake"), "-B", a.deb_dir, timeout=600)
    deb = deb_path(a)
    assert os.path.basename(deb).startswith(f"{a.package}_{a.version}_"), deb


def case_contents(a, work):
    deb = deb_path(a)
    field = lambda name: run(a.dpkg_deb, "--field", deb, name).strip()  # noqa: E731
    assert field("Package") == a.package
    assert field("Version") == a.version
    description = run(a.dpkg_deb, "--field", deb, "Description").splitlines()
    assert description[0] == a.description, description
    assert len(description) > 1, "no extended description"
    # Dependencies come from the linked libraries, and only the decoders are written by hand.
    depends = [d.strip().split(" ")[0] for d in field("Depends").split(",")]
    for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libc6"):
        assert library in depends, depends
    assert [r.strip() for r in field("Recommends").split(",")] == [r.strip() for r in a.recommends.split(",")]
    for absent in ("Pre-Depends", "Suggests", "Conflicts", "Breaks", "Provides"):
        assert field(absent) == "", (absent, field(absent))
    # No maintainer scripts, triggers or configuration files: the control part is the fields and the sums.
    control = subprocess.run([a.dpkg_deb, "--ctrl-tarfile", deb], capture_output=True, check=True,
                             timeout=RUN).stdout
    with tarfile.open(fileobj=io.BytesIO(control)) as members:
        names = sorted(os.path.normpath(m.name) for m in members.getmembers() if not m.isdir())
    assert names == ["control", "md5sums"], names

    unpacked = os.path.join(work, "unpacked")
    run(a.dpkg_deb, "-x", deb, unpacked)
    installed = os.path.join(work, "installed")
    packed, put = files_under(unpacked), install(a, installed)
    assert packed == put, f"only in the package: {sorted(packed - put)}; only installed: {sorted(put - packed)}"
    for path in sorted(packed - {"usr/bin/zolvi"}):  # the packed program is stripped
        with open(os.path.join(unpacked, path), "rb") as p, open(os.path.join(installed, path), "rb") as i:
            assert p.read() == i.read(), f"{path} differs between the package and the install"


def case_lintian(a, work):
    out = subprocess.run([a.lintian, "--info", "--display-level", ">=warning", deb_path(a)], capture_output=True,
                         text=True, timeout=600)
    print(out.stdout)
    tags = [line for line in out.stdout.splitlines() if line[:2] in ("E:", "W:")]
    errors = [t for t in tags if t.startswith("E:")]
    assert out.returncode in (0, 1) and "E:" not in out.stderr, out.stderr
    assert not errors, errors
    print("lintian warnings:", [t for t in tags if t.startswith("W:")] or "none")


def case_runs(a, work):
    root = os.path.join(work, "root")
    run(a.dpkg_deb, "-x", deb_path(a), root)
    zolvi = os.path.join(root, "usr", "bin", "zolvi")
    entry = desktop_entry(os.path.join(root, "usr", "share", "applications", f"{a.identifier}.desktop"))
    standin = display = launcher = None
    try:
        # The packed program of a test build sends its requests to the stand-in, so
        # the welcome page asks nothing of another machine.
        standin = service.Standin(os.path.join(work, "standin"), a.config_host)
        display = drive.Display()
        env = dict(service.launcher_env(standin, os.path.join(work, "user")), DISPLAY=display.name)
        launcher = drive.Launcher(zolvi, env, display)
        main = display.window(MAIN_TITLE)

        def painted():
            shot = display.screenshot(main, os.path.join(work, "welcome.png"))
            return [b for b in drive.find_blocks(shot, BUTTON_BLUE) if 20 <= b["height"] <= 60]

        drive.wait_until(painted, "the welcome page's log-in buttons are painted", step=0.5)
        wm_class = display.run("xprop", "-id", str(main), "WM_CLASS")
        # WM_CLASS(STRING) = "instance", "Class"
        names = [part.strip().strip('"') for part in wm_class.split("=", 1)[1].split(",")]
        assert names[-1] == entry["StartupWMClass"], (wm_class, entry["StartupWMClass"])
        assert launcher.running(), launcher.err
    finally:
        for part in (launcher, display, standin):
            if part:
                try:
                    part.close()
                except Exception:
                    traceback.print_exc()


CASES = {"install": case_install, "deb": case_deb, "contents": case_contents, "lintian": case_lintian,
         "runs": case_runs}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(CASES))
    for name in ("cmake", "cpack", "build", "deb-dir", "dpkg-deb", "lintian", "desktop-file-validate",
                 "appstreamcli", "identifier", "package", "product-name", "version", "description", "recommends",
                 "icon-sizes", "mark", "welcome-source", "config-host"):
        parser.add_argument("--" + name, required=True)
    a = parser.parse_args()
    work = tempfile.mkdtemp(prefix=f"zolvi-package-{a.case}-")
    try:
        CASES[a.case](a, work)
    except Exception:
        traceback.print_exc()
        print(f"FAIL {a.case}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"PASS {a.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
