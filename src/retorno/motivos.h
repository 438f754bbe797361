#pragma once
// Reason tables and the ways a return reader turns its reason field into the text of MOTIVO_REJEICAO.
//
// Tables are data: src/retorno/motivos/motivos.tsv holds every row as the banks' lists give them (a text
// keeps its blanks, tabs and typos), one table per id ("bradesco", "itau_jan00", "votorantim.4", ...);
// descartadas.tsv drops the earlier of two rows that give one key twice. tabelaMotivos(id) builds a table
// once, refuses a repeated key, and never changes it afterwards.
//
// A table maps (occurrence, code) to a text. The occurrence side of a row is a list ("05,06,07,08,15"),
// a lower bound (">=50"), "any" (every occurrence) or "any other" (every occurrence no other row of the
// table lists, so an occurrence that has a group of its own never falls back to it). The code is compared
// as text, exactly.
//
// How a reader reads its field is a LeituraMotivo, a row of data:
//   corte       how the field (de..ate, trimmed as a whole) is cut into codes: `largura` characters at a
//               time, the whole field, the 2nd and 3rd of every three characters, or one code per
//               position holding "1" (the position's number, two digits);
//   separador   where ", " goes: before every code once something was gathered, found or not; only before
//               a text that is found; or both (a found text after something gathered gets ", " twice);
//   juncao      a found text is appended, or replaces what was gathered (and `substitui` names the one
//               pair that replaces while the rest append);
//   tabela      the table id; without one every code reads as `textoFixo`;
//   soNaOcorrencia, ocorrenciaTextoDe, limite: a reading that applies to one occurrence only, the
//               occurrence compared as the two characters from that position instead of as a number,
//               and the length the result is cut to.
// decodificarMotivo runs the readings of a reader in order into one text (Votorantim reads its field twice,
// against two tables); leiturasMotivo(reader) gives every reader's readings, so a reader row holds
//   std::span<const LeituraMotivo> motivos = leiturasMotivo(u"bradesco");
// and a line's MOTIVO_REJEICAO is decodificarMotivo(motivos, CODIGO_OCORRENCIA, linha).
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <span>
#include <vector>

namespace cobranca::retorno {

// Orders texts so that a code read in place from a line finds its key without being copied.
struct OrdemTexto {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a.compare(b) < 0; }
};

// The occurrences a row of a table answers to.
struct GrupoOcorrencias {
    QStringList textos;       // as the data writes them ("03"), for readers that compare text
    std::vector<int> numeros; // the same, as numbers
    int aPartirDe = -1;       // ">=N"
    bool qualquer = false;    // "any"
    bool demais = false;      // "any other"

    static GrupoOcorrencias ler(QStringView texto);
    bool contem(int ocorrencia) const;
    bool contemTexto(QStringView ocorrencia) const;
    bool cruza(const GrupoOcorrencias& outro) const;
};

struct EntradaMotivo {
    QString ocorrencias; // the occurrence column as written
    GrupoOcorrencias grupo;
    QString codigo;
    QString texto;
};

class TabelaMotivos {
public:
    // Refuses a key given twice (Erro naming the table, occurrence and code).
    TabelaMotivos(QString id, std::vector<EntradaMotivo> entradas);

    // The text for an occurrence and a code; null when the pair is not in the table.
    const QString* texto(int ocorrencia, QStringView codigo) const;
    // The same with the occurrence compared as text.
    const QString* textoPorOcorrenciaTexto(QStringView ocorrencia, QStringView codigo) const;

    const QString& id() const { return id_; }
    int entradas() const { return int(entradas_.size()); }
    const std::vector<EntradaMotivo>& linhas() const { return entradas_; }

private:
    template <class Pertence> const QString* procurar(QStringView codigo, Pertence pertence) const;

    QString id_;
    std::vector<EntradaMotivo> entradas_;
    std::map<QString, std::vector<int>, OrdemTexto> porCodigo_;
};

// The table with that id, built on first use from the data; Erro for an unknown id.
const TabelaMotivos& tabelaMotivos(QStringView id);
// Every table id of the data, in the data's order.
QStringList idsTabelasMotivos();

// Tables from data in the form of motivos.tsv, less the rows `descartadas` names (each must be one of two
// rows sharing a key); Erro for a line that does not read or a key left repeated.
std::vector<TabelaMotivos> lerTabelasMotivos(const QByteArray& dados, const QByteArray& descartadas);
// The data as embedded: rows of motivos.tsv and of descartadas.tsv.
QByteArray dadosMotivos();
QByteArray dadosMotivosDescartados();

const TabelaMotivos& motivosBradesco();
// The Bradesco table with the bank's own name for its phone service.
const TabelaMotivos& motivosFinaxis();
const TabelaMotivos& motivosBancoDoBrasil();

enum class Corte {
    Pedacos,          // `largura` characters at a time, each piece trimmed
    Inteiro,          // the field is one code
    SegundoETerceiro, // three characters at a time; the code is the 2nd and 3rd of each, trimmed
    Bandeiras,        // each position holding "1" is a code: its number, with two digits
    // The same counted in the field as the line holds it, untrimmed: a field that starts with blanks
    // keeps its flags where the bank put them.
    BandeirasNaPosicao,
};

enum class Separador {
    AntesDeCadaCodigo, // ", " before every code once something was gathered, whether or not it has a text
    AntesDoTexto,      // ", " only before a text that is found
    Dobrado,           // both: a found text after something gathered gets ", " twice
};

enum class Juncao {
    Acrescenta,
    Substitui, // each code's text, found or not, replaces what was gathered
};

// The one pair whose text replaces what was gathered while the others append.
struct ChaveMotivo {
    int ocorrencia = -1;
    const char16_t* codigo = nullptr;
};

struct LeituraMotivo {
    Corte corte = Corte::Pedacos;
    int de = 0, ate = 0; // the reason field, 1-based inclusive
    int largura = 2;
    Separador separador = Separador::AntesDeCadaCodigo;
    Juncao juncao = Juncao::Acrescenta;
    const char16_t* tabela = nullptr;
    const char16_t* textoFixo = nullptr;
    ChaveMotivo substitui;
    int soNaOcorrencia = -1;   // -1: every occurrence
    int ocorrenciaTextoDe = 0; // > 0: compare the two characters from here as the occurrence
    int limite = 0;            // > 0: the result is cut to this length
    // >= 0: the table is looked up under this occurrence, whatever the line's (a table the bank gives
    // under one occurrence that serves another too).
    int ocorrenciaDaTabela = -1;
};

// The codes of a field, in order; empty pieces are skipped.
QStringList cortarMotivos(QStringView campo, Corte corte, int largura = 2);
// Adds one code's text (null: the code has none) to what was gathered.
void juntarMotivo(QString& acumulado, const QString* texto, Separador separador, Juncao juncao);

// One reading continuing `acumulado`.
void acumularMotivo(const LeituraMotivo& leitura, int ocorrencia, QStringView linha, QString& acumulado);
QString decodificarMotivo(const LeituraMotivo& leitura, int ocorrencia, QStringView linha);
QString decodificarMotivo(std::span<const LeituraMotivo> leituras, int ocorrencia, QStringView linha);
// The same on the file's Windows-1252 bytes: only the reason field and the occurrence text are decoded.
QString decodificarMotivo(std::span<const LeituraMotivo> leituras, int ocorrencia, QByteArrayView linha);

// The readings of a reader by its export name, or the name without "ex_importa_retorno_cobranca_" (the
// RedFactoring reader: "RedFactoring"); empty for a reader without reasons or an unknown name.
std::span<const LeituraMotivo> leiturasMotivo(QStringView leitor);

// The field trimmed as a whole and read `largura` characters at a time, ", " before every piece.
QString motivosEmPartes(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, int largura = 2);
// The field trimmed is one code: its text, or nothing.
QString motivoUnico(const TabelaMotivos& tabela, int ocorrencia, QStringView campo);

} // namespace cobranca::retorno
