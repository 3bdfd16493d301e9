#!/usr/bin/python3
"""Oracle of "vtfont build-features" on the font of builder_font.py.

  check VTFONT   prints one line per check and "ok" last when all pass

Checks: every operation but anchors and curs makes exactly the lookups
EXPECTED names, in list order; a second run gives the same summary; the
built font does what fontTools' feaLib builds onto the plain font from the
built set written as a feature file ("vtfont fea-write"), compared as GSUB
and GPOS lookups by content with features per script and language system
(volt_layout_check.table_view); hb-shape turns "1/2" into numerator,
fraction slash and denominator under 'frac'; the built set written as OTLFD
and as VOLT compiles back to the same layout (writer_roundtrip_check); the
extended fractions leave "12/31/2020" alone.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import builder_font  # noqa: E402
import volt_layout_check  # noqa: E402
import writer_roundtrip_check  # noqa: E402
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

OPERATIONS = ("loclcustom,loclcommon,aalt,liga,hist,dlig,frac,afrc,ornm,cpsp:0:5,c2sc,smcp,c2pc,pcap,ss,salt,cv,"
              "ordn,swsh,sinf,zero,nalt,case,subs,sups,titl,lnum,onum,pnum,tnum,init,medi,fina,isol")

EXPECTED = [
    "latn_locl_AZE", "latn_locl_ROM", "latn_locl_TRK", "latn_locl_CAT_cmn_ref", "latn_locl_CAT_cmn",
    "latn_locl_NLD_cmn", "latn_locl_ROM_cmn", "latn_locl_TRK_cmn", "latn_aalt_substitutes", "latn_aalt_alternates",
    "latn_liga", "latn_hist", "latn_hlig", "latn_dlig", "common_dnom", "common_numr", "latn_frac_fraction",
    "latn_frac_figurestonumr", "latn_frac_numrtodnom_ref", "latn_frac_numrtodnom", "latn_frac_spacetothin_ref",
    "latn_frac_spacetothin", "latn_afrc", "latn_ornm_bullet", "latn_ornm_letters", "latn_cpsp", "latn_c2sc",
    "latn_smcp", "latn_c2pc", "latn_pcap", "grek_ss01", "latn_ss01", "latn_salt", "latn_cv01", "latn_cv02",
    "latn_ordn_numero", "latn_ordn_toordn_ref", "latn_ordn_toordn", "latn_swsh", "common_sinf", "common_zero",
    "common_nalt", "latn_nalt", "common_case", "common_sups", "latn_titl", "common_onum", "common_tnum", "arab_init",
    "arab_medi", "arab_fina", "arab_isol"]

ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def run(arguments):
    result = subprocess.run(arguments, capture_output=True, text=True, env=ENV)
    if result.returncode != 0:
        raise RuntimeError("%s: exit %d\n%s%s" % (" ".join(arguments[:2]), result.returncode, result.stdout[-1000:],
                                                  result.stderr[-1000:]))
    return result.stdout


def by_content(font):
    views = []
    for tag in ("GSUB", "GPOS"):
        lookups, features = volt_layout_check.table_view(font, tag)
        # feaLib puts an aalt feature under every language system the file
        # declares; its lookups still count among the lookups.
        features = {key: [f for f in entry if f[0] != "aalt"] for key, entry in features.items()}
        views.append((sorted(set(repr(lookup) for lookup in lookups)), features))
    return views


def fill_default_languages(a, b):
    """A language system the other side has and this side left out, as
    equal to its script's default, stands for that default."""
    for one, other in ((a, b), (b, a)):
        for key in other:
            if key not in one and (key[0], "dflt") in one:
                one[key] = one[(key[0], "dflt")]


def check(vtfont):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        path = lambda name: os.path.join(folder, name)
        builder_font.build(path("base.ttf"))
        once = json.loads(run([vtfont, "build-features", path("base.ttf"), path("built.ttf"), OPERATIONS]))
        names = [lookup["name"] for lookup in once["lookups"]]
        print("lookups: %s" % ("as named" if names == EXPECTED else "differ: %s" % names))
        failures += [] if names == EXPECTED else ["lookups"]
        twice = json.loads(run([vtfont, "build-features", path("base.ttf"), path("twice.ttf"), OPERATIONS,
                                "--runs", "2"]))
        print("second run: %s" % ("the same" if twice == once else "differs"))
        failures += [] if twice == once else ["second run"]
        run([vtfont, "fea-write", path("built.ttf"), path("built.fea")])
        reference = TTFont(path("base.ttf"))
        with open(path("built.fea"), encoding="utf-8") as f:
            addOpenTypeFeaturesFromString(reference, f.read())
        reference.save(path("reference.ttf"))
        ours, theirs = by_content(TTFont(path("built.ttf"))), by_content(TTFont(path("reference.ttf")))
        for tag, mine, other in zip(("GSUB", "GPOS"), ours, theirs):
            fill_default_languages(mine[1], other[1])
            same = mine == other
            print("%s against feaLib: %s" % (tag, "the same (%d lookups)" % len(mine[0]) if same
                                             else volt_layout_check.first_difference(mine, other)[:600]))
            failures += [] if same else [tag]
        shaped = run(["hb-shape", "--features=frac", path("built.ttf"), "1/2"]).strip()
        glyphs = [part.split("=")[0] for part in shaped.strip("[]").split("|")]
        fraction = glyphs == ["one.numr", "fraction", "two.dnom"]
        print("1/2 under frac: %s" % " ".join(glyphs))
        failures += [] if fraction else ["frac"]
        for lang in ("otlfd", "volt"):
            line = writer_roundtrip_check.check_font(vtfont, lang, path("built.ttf"))
            print("%s: %s" % (lang, line))
            failures += [] if line.endswith("lookups agree") else [lang]
        run([vtfont, "build-features", path("base.ttf"), path("extended.ttf"), "frac-ext"])
        date = run(["hb-shape", "--features=frac", "--no-positions", path("extended.ttf"), "12/31/2020"]).strip()
        plain = run(["hb-shape", "--no-positions", path("base.ttf"), "12/31/2020"]).strip()
        print("12/31/2020 under extended frac: %s" % ("unchanged" if date == plain else date))
        failures += [] if date == plain else ["date"]
    print("ok" if not failures else "failed: %s" % ", ".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "check":
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(check(sys.argv[2]))
