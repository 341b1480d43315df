/*
 * Builds the SVG of one playing card as text. The suit letter and rank are checked first, then
 * shadow, paper, corner indices and the middle of the card go into one string stream in painting
 * order, so later shapes cover earlier ones. The middle depends on the rank: a court figure and
 * its half-turned copy for 11 to 13, one large ringed symbol for 14, and pips placed from a table
 * of fractions for 2 to 10. Index text comes from GlyphPathData as an outline, while suit and
 * court art is embedded through NestSvg.
 */
#include "CardFace.h"

#include <sstream>
#include <utility>
#include <vector>

#include "ArtError.h"
#include "GlyphPath.h"

namespace {

std::string RankText(int rank) {
    switch (rank) {
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        case 14:
            return "A";
        default:
            return std::to_string(rank);
    }
}

// Pip centres as fractions of the pip area (x: 0 left .. 1 right, y: 0 top .. 1 bottom).
std::vector<std::pair<double, double>> PipLayout(int rank) {
    const double l = 0, c = 0.5, r = 1;
    switch (rank) {
        case 2:
            return {{c, 0}, {c, 1}};
        case 3:
            return {{c, 0}, {c, 0.5}, {c, 1}};
        case 4:
            return {{l, 0}, {r, 0}, {l, 1}, {r, 1}};
        case 5:
            return {{l, 0}, {r, 0}, {c, 0.5}, {l, 1}, {r, 1}};
        case 6:
            return {{l, 0}, {r, 0}, {l, 0.5}, {r, 0.5}, {l, 1}, {r, 1}};
        case 7:
            return {{l, 0}, {r, 0}, {c, 0.25}, {l, 0.5}, {r, 0.5}, {l, 1}, {r, 1}};
        case 8:
            return {{l, 0}, {r, 0}, {c, 0.25}, {l, 0.5}, {r, 0.5}, {c, 0.75}, {l, 1}, {r, 1}};
        case 9:
            // The dot in 3. matters: 1 / 3 in integers would be 0 and put the second row on top of
            // the first.
            return {{l, 0}, {r, 0}, {l, 1 / 3.}, {r, 1 / 3.}, {c, 0.5}, {l, 2 / 3.}, {r, 2 / 3.}, {l, 1}, {r, 1}};
        case 10:
            return {{l, 0},      {r, 0},      {c, 1 / 6.}, {l, 1 / 3.}, {r, 1 / 3.},
                    {l, 2 / 3.}, {r, 2 / 3.}, {c, 5 / 6.}, {l, 1},      {r, 1}};
        default:
            return {};
    }
}

}  // namespace

std::string ComposeCardFace(const CardFaceStyle& st, int rank, char suit, const std::string& file) {
    auto it = st.suits.find(suit);
    if (it == st.suits.end()) {
        std::string msg = "no suit style for letter ";
        msg.push_back(suit);
        Fail(file, msg);
    }
    if (rank < 2 || rank > 14) Fail(file, "card rank " + std::to_string(rank) + " is not 2 to 14");
    const CardFaceStyle::Suit& s = it->second;
    const std::string suitSvg = ReadTextFile(st.baseDir + "/" + s.svg);
    const double W = st.width, H = st.height;
    const double cx = W / 2, cy = (H - 4) / 2 + 1;  // card body centre (a little room below for the shadow)
    // The paper leaves 5 units free at each side, 3 above and 7 below. At 250 by 350 it is 240 by
    // 340.
    const double bx = 5, by = 3, bw = W - 10, bh = H - 10;
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << " " << H << "\">\n"
      << "<defs><linearGradient id=\"paper\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
         "<stop offset=\"0\" stop-color=\"#FFFFFF\"/><stop offset=\"1\" stop-color=\"#F1EEE6\"/></linearGradient>"
         "<filter id=\"sh\" x=\"-0.1\" y=\"-0.1\" width=\"1.2\" height=\"1.2\"><feGaussianBlur stdDeviation=\"2.5\"/>"
         "</filter></defs>\n";
    // Painted before the paper, 4 units lower and slightly narrower, so only its blurred lower
    // edge shows.
    o << "<rect x=\"" << bx + 1 << "\" y=\"" << by + 4 << "\" width=\"" << bw - 2 << "\" height=\"" << bh
      << "\" rx=\"18\" fill=\"#000\" opacity=\"0.35\" filter=\"url(#sh)\"/>\n";
    o << "<rect x=\"" << bx << "\" y=\"" << by << "\" width=\"" << bw << "\" height=\"" << bh
      << "\" rx=\"18\" fill=\"url(#paper)\" stroke=\"#B9BEC7\" stroke-width=\"1.5\"/>\n";

    // Index: rank over a small suit symbol, repeated upside down in the opposite corner.
    const std::string rankPath = GlyphPathData(st.fontFile, RankText(rank), {bx + 5, by + 12, 32, 40}, 0.02, file);
    std::ostringstream idx;
    idx << "<path d=\"" << rankPath << "\" fill=\"" << s.ink << "\"/>"
        << NestSvg(suitSvg, "ix", bx + 8, by + 59, 26, 26, s.svg);
    o << "<g>" << idx.str() << "</g>\n<g transform=\"rotate(180 " << cx << " " << cy << ")\">" << idx.str() << "</g>\n";

    if (rank >= 11 && rank <= 13) {
        auto cf = st.courtFiles.find(rank);
        if (cf == st.courtFiles.end()) Fail(file, "no court figure for rank " + std::to_string(rank));
        const std::string courtPath = st.baseDir + "/" + cf->second;
        // The figure is a template filled with this suit's palette, so one drawing per rank serves
        // every suit.
        const std::string court = ExpandTemplate(ReadTextFile(courtPath), s.courtVars, courtPath);
        // At 250 by 350 the picture is 158 by 264 at (46, 41), and each half is 132 high.
        const double fx = 46, fw = W - 92, fy = by + 38, fh = bh - 76;
        const double half = fh / 2;
        // YMax pins the art to the bottom of the upper half and slice makes it cover the full
        // width, so the two halves meet at the middle line without a gap.
        const std::string top =
            NestSvg(court, "ct", fx, fy, fw, half, cf->second, "preserveAspectRatio=\"xMidYMax slice\"");
        o << "<rect x=\"" << fx - 3 << "\" y=\"" << fy - 3 << "\" width=\"" << fw + 6 << "\" height=\"" << fh + 6
          << "\" rx=\"6\" fill=\"none\" stroke=\"#C9A227\" stroke-width=\"2\"/>\n";
        o << top << "\n<g transform=\"rotate(180 " << fx + fw / 2 << " " << fy + half << ")\">" << top << "</g>\n";
        // Drawn after both halves so the figures cannot cover the line.
        o << "<rect x=\"" << fx << "\" y=\"" << fy << "\" width=\"" << fw << "\" height=\"" << fh
          << "\" fill=\"none\" stroke=\"" << s.ink << "\" stroke-width=\"1.5\"/>\n";
    } else if (rank == 14) {
        const double size = 112;
        o << "<circle cx=\"" << cx << "\" cy=\"" << cy
          << "\" r=\"74\" fill=\"none\" stroke=\"#D4A017\" stroke-width=\"2.5\"/>"
          << "<circle cx=\"" << cx << "\" cy=\"" << cy
          << "\" r=\"68\" fill=\"none\" stroke=\"#D4A017\" stroke-width=\"1\" "
             "stroke-dasharray=\"2 4\"/>\n";
        o << NestSvg(suitSvg, "ace", cx - size / 2, cy - size / 2, size, size, s.svg) << "\n";
    } else {
        // The limits are for pip centres; each pip reaches 25 units further. At 250 by 350 they
        // are x 74 to 176 and y 57 to 289, so the fraction pair (0.5, 0.5) lands on (125, 173).
        const double px0 = 74, px1 = W - 74, py0 = by + 54, py1 = by + bh - 54, size = 50;
        int n = 0;
        for (auto [fx, fy] : PipLayout(rank)) {
            double x = px0 + (px1 - px0) * fx, y = py0 + (py1 - py0) * fy;
            // Prefixes p0, p1 and so on keep the repeated copies of one symbol distinct within the
            // document.
            std::string prefix = "p";
            prefix += std::to_string(n++);
            std::string pip = NestSvg(suitSvg, prefix, x - size / 2, y - size / 2, size, size, s.svg);
            // Pips below the middle stand on their heads and those exactly at 0.5 stay upright, so
            // a 7 has five upright and two turned.
            if (fy > 0.5)
                o << "<g transform=\"rotate(180 " << x << " " << y << ")\">" << pip << "</g>\n";
            else
                o << pip << "\n";
        }
    }
    o << "</svg>\n";
    return o.str();
}
