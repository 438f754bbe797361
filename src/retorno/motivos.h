#pragma once
// Reason tables: a bank's reason code turned into a text according to the line's occurrence code.
// Each table is data (motivos_*.cpp); the two ways a reader reads its reason field are shared here.
#include <QHash>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace cobranca::retorno {

struct EntradaMotivo {
    std::vector<int> ocorrencias; // the occurrence group (compared as numbers)
    const char16_t* codigo;       // compared as text, exactly
    const char16_t* texto;
};

class TabelaMotivos {
public:
    explicit TabelaMotivos(const std::vector<EntradaMotivo>& entradas);
    // The text for an occurrence and a code; null when the pair is not in the table.
    const QString* texto(int ocorrencia, QStringView codigo) const;
    int entradas() const { return entradas_; }

private:
    QHash<std::pair<int, QString>, QString> mapa_;
    int entradas_ = 0;
};

const TabelaMotivos& motivosBradesco();
// The Bradesco table with the bank's own name for its phone service.
const TabelaMotivos& motivosFinaxis();
const TabelaMotivos& motivosBancoDoBrasil();

// The field trimmed as a whole and read `largura` characters at a time; each non-blank piece adds ", "
// when something was gathered already (whether or not the piece has a text), then its text, if any.
QString motivosEmPartes(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, int largura = 2);
// The field trimmed is one code: its text, or nothing.
QString motivoUnico(const TabelaMotivos& tabela, int ocorrencia, QStringView campo);

} // namespace cobranca::retorno
