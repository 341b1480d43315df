#pragma once
// One playing card on the table: builds a single mesh from its definition (paper with rounded corners,
// corner ranks and suits, pips or the court picture, the back), one submesh and material per texture, and
// flies from the deck to its place, rising towards the viewer and turning face up on the way.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blackjack/CardDef.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/SceneStatic.h"
#include "kit/CardShape.h"

namespace q {

class CardAtlas;
class CardStock;
class Material;
class Mesh;

class Card : public Behaviour {
public:
    struct SubMesh {
        std::vector<Vector3> VertexList;
        std::vector<int32_t> IndexList;  // three a triangle, from this submesh's first vertex
        std::vector<Vector2> TexCoords;
        std::vector<Color> Colors;

        void AddVertex(Vector3 position, Vector2 uv, Color color);
        void AddTriangle(int32_t a, int32_t b, int32_t c);
        int32_t Count() const { return static_cast<int32_t>(VertexList.size()); }
    };

    struct CardMesh {
        std::vector<std::shared_ptr<Material>> Materials;
        std::vector<SubMesh> MeshList;

        SubMesh& NewSubMesh(std::shared_ptr<Material> material);
        std::vector<Vector3> GetCombinedVertices() const;
        std::vector<Vector2> GetCombinedTexCoords() const;
        std::vector<Color> GetCombinedColors() const;
    };

    // Bit i set: a pip at patternPos[i]; indexed by Pattern.
    static constexpr std::array<int32_t, 11> patternBits = {0,     128,   8194,  8322,  20485, 20613,
                                                            20805, 20821, 21845, 23213, 121389};
    // Fractions of the inner area: x from its left edge, y from its top edge.
    static constexpr std::array<Vector2, 17> patternPos = {{{0.25f, 0.1f},
                                                            {0.5f, 0.1f},
                                                            {0.75f, 0.1f},
                                                            {0.25f, 0.4f},
                                                            {0.5f, 0.3f},
                                                            {0.75f, 0.4f},
                                                            {0.25f, 0.5f},
                                                            {0.5f, 0.5f},
                                                            {0.75f, 0.5f},
                                                            {0.25f, 0.6f},
                                                            {0.5f, 0.7f},
                                                            {0.75f, 0.6f},
                                                            {0.25f, 0.9f},
                                                            {0.5f, 0.9f},
                                                            {0.75f, 0.9f},
                                                            {0.5f, 0.25f},
                                                            {0.5f, 0.75f}}};
    static constexpr float kTextHalf = 0.175f;
    static constexpr float kSymbolHalf = 0.25f;
    static constexpr float kCornerSymbolHalf = 0.125f;
    static constexpr float kZOffset = -0.01f;

    // The material made last; later cards of the same texture and shader share it.
    static inline SceneStatic<std::shared_ptr<Material>> LastMat;

    CardDefPtr Definition;
    bool m_built = false;
    bool m_flying = false;
    float m_flyTime = 0;
    float m_flyDuration = 0;
    Vector3 m_flySource{0, 0, 0};
    Vector3 m_flyTarget{0, 0, 0};

    CardAtlas* Atlas() const { return Definition ? Definition->Atlas : nullptr; }
    CardStock* Stock() const { return Definition ? Definition->Stock : nullptr; }

    void Rebuild();
    void TryBuild();
    void SetFlyTarget(Vector3 source, Vector3 target, float duration);
    bool IsValid() const;
    void Update() override;

    static Vector2 UV(const CardShape& shape, float tu, float tv);
    static Color GetSymbolColor(const std::string& symbol);

    // Building blocks; each appends vertices and the triangles that use them.
    static void VertexUV(SubMesh& m, Vector3 position, Vector2 uv);
    static void Square(SubMesh& m, const CardShape& shape, Vector3 centre, Vector2 half, Color color);
    static void Square4(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Color color,
                        bool vflip, bool hflip);
    static void Square5(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Vector3 v4,
                        Color color, bool flip);
    static void BuildCorner3(SubMesh& m, const CardShape& shape, Vector3 v0, Vector3 v1, Vector3 v2, int smooth);

    // Advances a flight to engine time `now` (the frame update passes the current time).
    void AdvanceFlight(float now);

private:
    using TextureTable = std::map<std::string, size_t>;
    SubMesh& GetMesh(CardMesh& mesh, TextureTable& table, const CardShape& shape);
    std::shared_ptr<Mesh> SetupMesh();
    void Assemble(CardMesh& mesh);
};

}  // namespace q
