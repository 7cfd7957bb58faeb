#!/usr/bin/python3
"""Writes the element and line tables from which the build makes KVL.lib.

Run by hand when a source changes, never by the build:

    /usr/bin/python3 extract_library.py /path/to/beta_yeh_lindau_1985.csv /path/to/binding_energies_xdb.csv

Needs Debian's python3-xraylib (4.0.0), python3-periodictable (1.6.0) and python3-numpy. Writes, beside this
script:

  elements.tsv   names, standard atomic weights and densities (periodictable)
  lines.tsv      binding energies (X-ray Data Booklet, xraylib for the gases and beyond U) and per-atom
                 subshell cross sections relative to C 1s (xraylib)
  beta_poly.tsv  polynomials in Z of the asymmetry parameter beta, fitted to Yeh and Lindau's table

chemistry.tsv (oxides and valence electrons) is kept by hand. README.md explains every column.
"""
import csv
import os
import sys

import numpy as np
import periodictable
import xraylib as xrl

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = {0: 1253.6, 1: 1486.6}     # Mg K-alpha, Al K-alpha, eV
MAX_BE = 1486.6                      # lines that neither source can excite are left out
MIN_BE = 10.0                        # valence levels below this are left out
MAX_LINES = 20                       # records per element the library format allows
MIN_KINETIC = 100.0                  # beta changes too fast near threshold to fit
GASES = {1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86}   # gases at room temperature
BETA_KEYS = ["2p", "3p", "3d", "4p", "4d", "4f", "5p", "5d", "6p"]   # 9 entries per section at most

# xraylib shell names by subshell: notation of the library (s alone, p/d/f with 2j) and the xraylib shell.
SHELLS = [
    ("1s", None, "K"), ("2s", None, "L1"), ("2p", 1, "L2"), ("2p", 3, "L3"),
    ("3s", None, "M1"), ("3p", 1, "M2"), ("3p", 3, "M3"), ("3d", 3, "M4"), ("3d", 5, "M5"),
    ("4s", None, "N1"), ("4p", 1, "N2"), ("4p", 3, "N3"), ("4d", 3, "N4"), ("4d", 5, "N5"),
    ("4f", 5, "N6"), ("4f", 7, "N7"),
    ("5s", None, "O1"), ("5p", 1, "O2"), ("5p", 3, "O3"), ("5d", 3, "O4"), ("5d", 5, "O5"),
    ("5f", 5, "O6"), ("5f", 7, "O7"),
    ("6s", None, "P1"), ("6p", 1, "P2"), ("6p", 3, "P3"), ("6d", 3, "P4"), ("6d", 5, "P5"),
    ("7s", None, "Q1"),
]


def shell_id(name):
    return getattr(xrl, name + "_SHELL")


XDB = {}   # (Z, xraylib shell) -> binding energy in eV from the X-ray Data Booklet, Table 1-1
XDB_Z = range(3, 93)


def load_xdb(path):
    """Photoelectron binding energies referenced to the Fermi level (X-ray Data Booklet, Table 1-1)."""
    with open(path) as f:
        rows = list(csv.reader(f))
    shells = [h.split()[0] for h in rows[0][2:]]     # "L3 2p3/2" -> "L3"
    for r in rows[1:]:
        for shell, v in zip(shells, r[2:]):
            if v.strip():
                XDB[(int(r[0]), shell)] = float(v)


def binding_energy(z, shell):
    """Photoelectron binding energy in eV. Solids from the X-ray Data Booklet (Z 3 to 92); the gases keep
    xraylib's edge energies, which for N, O, F and Cl are already the usual solid-state values; beyond U, and
    where the booklet leaves a level empty, xraylib's edge energy."""
    if z in XDB_Z and z not in GASES and (z, shell) in XDB:
        return round(XDB[(z, shell)], 2)
    try:
        return round(xrl.EdgeEnergy(z, shell_id(shell)) * 1000.0, 1)
    except ValueError:
        return None


def sigma_mb(z, shell, hv):
    """Per-atom subshell cross section in Mb: CS_Photo_Partial (cm2/g) x atomic weight / Avogadro."""
    try:
        return xrl.CS_Photo_Partial(z, shell_id(shell), hv / 1000.0) * xrl.AtomicWeight(z) / xrl.AVOGNUM * 1e-6
    except ValueError:
        return None


def levels(z):
    """Subshells of element z inside the energy window, grouped by nl in shell order."""
    groups = {}
    order = []
    for nl, j2, shell in SHELLS:
        be = binding_energy(z, shell)
        if be is None or not (MIN_BE <= be < MAX_BE):
            continue
        if nl not in groups:
            groups[nl] = []
            order.append(nl)
        groups[nl].append((j2, shell, be))
    result = [(nl, groups[nl]) for nl in order]
    # Too many records: the shallowest levels go first (they lie at the valence band).
    while sum(1 if nl[1] == "s" or len(c) == 1 else 3 for nl, c in result) > MAX_LINES:
        result.remove(min(result, key=lambda g: max(be for _, _, be in g[1])))
    return result


def fmt(v, digits=5):
    return "-1" if v is None else f"{v:.{digits}g}"


def write_lines():
    c1s = {s: sigma_mb(6, "K", hv) for s, hv in SOURCES.items()}
    with open(os.path.join(HERE, "lines.tsv"), "w") as f:
        f.write("# Photoelectron lines: binding energy (eV, referenced to the Fermi level: X-ray Data Booklet Table\n"
                "# 1-1 for Z 3 to 92 except the gases N, O, F, Cl and the noble gases, whose values, and those beyond\n"
                "# U or missing from the booklet, are xraylib 4.0.0 EdgeEnergy) and subshell photoionisation\n"
                "# cross sections per atom relative to C 1s (xraylib CS_Photo_Partial, Kissel's relativistic\n"
                "# Hartree-Slater values, x atomic weight / Avogadro) at 1253.6 eV (Mg K) and 1486.6 eV (Al K).\n"
                "# A doublet is its two components (lower j first) and their sum; the sum's binding energy is the\n"
                "# (2j+1)-weighted mean of the components. -1: no value (xraylib has no cross sections above Z = 98;\n"
                "# no public table of Evans, Wagner or Nefedov values could be shipped).\n"
                "# Written by extract_library.py.\n")
        f.write("Z\tsym\tline\tbe_eV\tscofield_mg\tscofield_al\tevans\twagner\tnefedov\n")
        for z in range(1, 104):
            sym = xrl.AtomicNumberToSymbol(z)
            for nl, comps in levels(z):
                records = []
                for j2, shell, be in comps:
                    cs = [sigma_mb(z, shell, SOURCES[s]) for s in (0, 1)]
                    name = nl if j2 is None else f"{nl}{j2}"
                    records.append((name, be, cs, j2))
                if len(records) == 2:
                    w = [r[3] + 1 for r in records]
                    be = round((records[0][1] * w[0] + records[1][1] * w[1]) / sum(w), 2)
                    cs = [None if records[0][2][s] is None or records[1][2][s] is None
                          else records[0][2][s] + records[1][2][s] for s in (0, 1)]
                    records.append((nl, be, cs, None))
                for name, be, cs, _ in records:
                    rel = [None if cs[s] is None else cs[s] / c1s[s] for s in (0, 1)]
                    f.write(f"{z}\t{sym}\t{name}\t{be:.2f}\t{fmt(rel[0])}\t{fmt(rel[1])}\t-1\t-1\t-1\n")


def write_elements():
    with open(os.path.join(HERE, "elements.tsv"), "w") as f:
        f.write("# Elements: name, standard atomic weight (g/mol; for elements without stable isotopes the mass number\n"
                "# of the longest-lived isotope) and density (g/cm3) from periodictable 1.6.0 (NIST, public domain),\n"
                "# whose densities come from the CRC Handbook of Chemistry and Physics, 80th ed. (1999). Elements that\n"
                "# are gases at room temperature carry the density of the liquid at the stated temperature (note).\n"
                "# -1: no tabulated density. Written by extract_library.py.\n")
        f.write("Z\tsym\tname\tatomic_weight\tdensity\tdensity_note\n")
        for z in range(1, 104):
            e = periodictable.elements[z]
            density = "-1" if e.density is None else f"{e.density:g}"
            note = getattr(e, "density_caveat", "") or ""
            if note.startswith("T="):
                state = "liquid" if z in GASES else "solid"
                temp, _, rest = note[2:].partition(",")
                note = f"{state} at {temp} C" + (f" ({rest.strip()})" if rest else "")
            f.write(f"{z}\t{e.symbol}\t{e.name.capitalize()}\t{e.mass:g}\t{density}\t{note}\n")


def write_beta(beta_csv):
    rows = list(csv.DictReader(open(beta_csv)))
    shells = {nl: [s for n, j2, s in SHELLS if n == nl] for nl in BETA_KEYS}
    with open(os.path.join(HERE, "beta_poly.tsv"), "w") as f:
        f.write("# Asymmetry parameter beta = c1 + c2 Z + ... + c7 Z^6 per subshell key and source, least-squares fits\n"
                "# to J.-J. Yeh and I. Lindau, At. Data Nucl. Data Tables 32 (1985) 1-155 at exactly 1253.6 eV (source 0,\n"
                "# Mg K) and 1486.6 eV (source 1, Al K), over the elements whose level lies in the library and whose\n"
                "# photoelectrons leave with at least 100 eV. Coefficients rounded to single precision as stored;\n"
                "# max_err is the largest |fit - table| over the points with those rounded coefficients.\n"
                "# Written by extract_library.py.\n")
        f.write("source\tkey\tz_min\tz_max\tpoints\tmax_err\tc1\tc2\tc3\tc4\tc5\tc6\tc7\n")
        for source, hv in SOURCES.items():
            for key in BETA_KEYS:
                pts = []
                for r in rows:
                    if r["subshell"] != key or abs(float(r["hv_eV"]) - hv) > 0.01:
                        continue
                    z = int(r["Z"])
                    bes = [b for b in (binding_energy(z, s) for s in shells[key]) if b is not None]
                    if not bes or max(bes) >= MAX_BE or max(bes) < MIN_BE or hv - max(bes) < MIN_KINETIC:
                        continue
                    pts.append((z, float(r["beta"])))
                zs = np.array([p[0] for p in pts], float)
                bs = np.array([p[1] for p in pts])
                # Fit in a centred variable for conditioning, then expand into powers of Z.
                mid, half = (zs.min() + zs.max()) / 2, (zs.max() - zs.min()) / 2
                c = np.polynomial.polynomial.polyfit((zs - mid) / half, bs, 6)
                t = np.polynomial.Polynomial([-mid / half, 1 / half])
                raw = sum((ck * t ** k for k, ck in enumerate(c)), np.polynomial.Polynomial([0.0]))
                coef = np.zeros(7)
                coef[: len(raw.coef)] = raw.coef
                coef = coef.astype(np.float32).astype(float)
                err = max(abs(sum(coef[k] * z ** k for k in range(7)) - b) for z, b in pts)
                cols = "\t".join(f"{v:.9g}" for v in coef)
                f.write(f"{source}\t{key}\t{int(zs.min())}\t{int(zs.max())}\t{len(pts)}\t{err:.4f}\t{cols}\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: extract_library.py beta_yeh_lindau_1985.csv binding_energies_xdb.csv")
    load_xdb(sys.argv[2])
    write_elements()
    write_lines()
    write_beta(sys.argv[1])
