/*
 * Loads the reason-text tables from two embedded resources. motivos.tsv has rows of the form
 * table, occurrences, code and quoted text, separated by tabs. descartadas.tsv repeats raw lines
 * of motivos.tsv that are to be dropped; each such line must be one of two rows that share a key.
 * The remaining rows are grouped by table in the order they first appear. Each TabelaMotivos
 * rejects two rows with the same code whose occurrence groups overlap. catalogo builds all tables
 * once, on first use, and lookups by id, occurrence and code read from it.
 */
#include "retorno/motivos.h"

#include "session/erros.h"

#include <QFile>
#include <QHash>
#include <memory>

namespace cobranca::retorno {

namespace {

// What the loader says when the data is not what it expects (a damaged build, never a user's file).
struct Mensagens {
    const char16_t* tabelaDesconhecida = u"Tabela de motivos desconhecida: %1";
    const char16_t* linhaIlegivel = u"Tabela de motivos: linha %1 ilegível: %2";
    const char16_t* chaveRepetida = u"Tabela de motivos %1: ocorrência %2 e código \"%3\" repetidos";
    const char16_t* descarteSemPar =
        u"Tabela de motivos: o descarte \"%1\" não corresponde a uma linha repetida";
    const char16_t* dadosAusentes = u"Tabela de motivos: dados %1 ausentes";
    const char16_t* ocorrenciasIlegiveis = u"Tabela de motivos: ocorrências \"%1\" ilegíveis";
} constexpr mensagens;

QByteArray recurso(const char* caminho) {
    // A path starting with ':' names a Qt resource; a resource that cannot be opened throws.
    QFile f(QString::fromLatin1(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QString::fromUtf16(mensagens.dadosAusentes).arg(QLatin1String(caminho)));
    return f.readAll();
}

// Undoes the four escapes of the text column: \t, \\, \r and \n.
QString textoDaColuna(QStringView coluna) {
    QString t;
    t.reserve(coluna.size());
    for (qsizetype i = 0; i < coluna.size(); ++i) {
        // A backslash at the very end of the column is kept as it is.
        if (coluna[i] != u'\\' || i + 1 == coluna.size()) {
            t += coluna[i];
            continue;
        }
        const QChar c = coluna[++i];
        // Any other escaped character is kept without its backslash, so the column text a\tb
        // becomes "a", a tab, then "b".
        t += c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c;
    }
    return t;
}

struct Linha {
    QString tabela;
    EntradaMotivo entrada;
    QString bruta;
};

std::vector<Linha> lerLinhas(const QByteArray& dados) {
    std::vector<Linha> linhas;
    const QString texto = QString::fromUtf8(dados);
    // Skipped lines are counted too, so an error reports the line's number in the file.
    int numero = 0;
    for (QStringView l : QStringView(texto).split(u'\n')) {
        ++numero;
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const QList<QStringView> c = l.split(u'\t');
        // The occurrences column is not checked here: an empty or malformed one makes
        // GrupoOcorrencias::ler throw.
        if (c.size() != 4 || c[3].size() < 2 || !c[3].startsWith(u'"') || !c[3].endsWith(u'"') ||
            c[0].isEmpty() || c[2].isEmpty())
            throw Erro(QString::fromUtf16(mensagens.linhaIlegivel).arg(numero).arg(l.toString()));
        EntradaMotivo e;
        e.ocorrencias = c[1].toString();
        e.grupo = GrupoOcorrencias::ler(c[1]);
        e.codigo = c[2].toString();
        e.texto = textoDaColuna(c[3].mid(1, c[3].size() - 2));
        // The raw line is kept so that descartadas.tsv can name it by its exact text.
        linhas.push_back({c[0].toString(), std::move(e), l.toString()});
    }
    return linhas;
}

bool mesmaChave(const Linha& a, const Linha& b) {
    return a.tabela == b.tabela && a.entrada.codigo == b.entrada.codigo &&
           a.entrada.grupo.cruza(b.entrada.grupo);
}

// Drops the rows descartadas.tsv names; each must be one of two rows that share a key.
void descartar(std::vector<Linha>& linhas, const std::vector<Linha>& descartes) {
    for (const Linha& d : descartes) {
        auto it =
            std::find_if(linhas.begin(), linhas.end(), [&](const Linha& l) { return l.bruta == d.bruta; });
        // The check runs after each earlier discard has been applied. If both rows of a pair are
        // listed, the second discard fails, because its partner is already gone.
        const bool repetida = it != linhas.end() &&
                              std::any_of(linhas.begin(), linhas.end(),
                                          [&](const Linha& l) { return &l != &*it && mesmaChave(l, *it); });
        if (!repetida) throw Erro(QString::fromUtf16(mensagens.descarteSemPar).arg(d.bruta));
        linhas.erase(it);
    }
}

struct Catalogo {
    QStringList ids;
    std::map<QString, std::shared_ptr<const TabelaMotivos>, OrdemTexto> tabelas;
};

const Catalogo& catalogo() {
    // A function-local static is built once, even with several threads. If building throws, the
    // next call tries again.
    static const Catalogo c = [] {
        Catalogo c;
        for (TabelaMotivos& t : lerTabelasMotivos(dadosMotivos(), dadosMotivosDescartados())) {
            const QString id = t.id();
            c.ids << id;
            // The tables never change after this point, so references returned by tabelaMotivos
            // stay valid.
            c.tabelas.emplace(id, std::make_shared<const TabelaMotivos>(std::move(t)));
        }
        return c;
    }();
    return c;
}

} // namespace

GrupoOcorrencias GrupoOcorrencias::ler(QStringView texto) {
    GrupoOcorrencias g;
    if (texto == u"any") {
        g.qualquer = true;
        return g;
    }
    if (texto == u"any other") {
        g.demais = true;
        return g;
    }
    // Each comma-separated part is either ">=N" or a number. A number is also kept as written, so
    // contemTexto can match "02" and "2" apart; ">=" parts take no part in text matching.
    for (QStringView parte : texto.split(u',')) {
        bool ok = false;
        if (parte.startsWith(u">=")) {
            g.aPartirDe = parte.mid(2).toInt(&ok);
        } else {
            g.numeros.push_back(parte.toInt(&ok));
            g.textos << parte.toString();
        }
        // One unreadable part rejects the whole group, and the error reports the full text.
        if (!ok) throw Erro(QString::fromUtf16(mensagens.ocorrenciasIlegiveis).arg(texto.toString()));
    }
    return g;
}

bool GrupoOcorrencias::contem(int ocorrencia) const {
    // Only a non-negative aPartirDe acts as a lower bound.
    return qualquer || (aPartirDe >= 0 && ocorrencia >= aPartirDe) ||
           std::find(numeros.begin(), numeros.end(), ocorrencia) != numeros.end();
}

bool GrupoOcorrencias::contemTexto(QStringView ocorrencia) const {
    return qualquer || textos.contains(ocorrencia);
}

bool GrupoOcorrencias::cruza(const GrupoOcorrencias& outro) const {
    // Two "any other" groups overlap, and any two open ranges overlap: ">=10" and ">=50" both
    // contain 50.
    if (qualquer || outro.qualquer || (demais && outro.demais)) return true;
    if (aPartirDe >= 0 && outro.aPartirDe >= 0) return true;
    // Listed numbers are checked against the other group in both directions, so a list holding 12
    // overlaps ">=10". An "any other" group has no numbers, so it overlaps a list only if that
    // list is "any".
    return std::any_of(numeros.begin(), numeros.end(), [&](int o) { return outro.contem(o); }) ||
           std::any_of(outro.numeros.begin(), outro.numeros.end(), [&](int o) { return contem(o); });
}

TabelaMotivos::TabelaMotivos(QString id, std::vector<EntradaMotivo> entradas)
    : id_(std::move(id)), entradas_(std::move(entradas)) {
    for (int i = 0; i < int(entradas_.size()); ++i) {
        // Each entry is checked only against the earlier entries with the same code. A table can
        // therefore hold at most one "any other" row per code.
        std::vector<int>& mesmas = porCodigo_[entradas_[i].codigo];
        for (int j : mesmas)
            if (entradas_[j].grupo.cruza(entradas_[i].grupo))
                throw Erro(QString::fromUtf16(mensagens.chaveRepetida)
                               .arg(id_, entradas_[i].ocorrencias, entradas_[i].codigo));
        mesmas.push_back(i);
    }
}

// A row whose group holds the occurrence; failing that, a row of "any other" when no row of the table
// lists the occurrence (an occurrence with a group of its own never takes the common texts).
template <class Pertence>
const QString* TabelaMotivos::procurar(QStringView codigo, Pertence pertence) const {
    auto it = porCodigo_.find(codigo);
    if (it == porCodigo_.end()) return nullptr;
    const EntradaMotivo* demais = nullptr;
    for (int i : it->second) {
        const EntradaMotivo& e = entradas_[i];
        // An explicit match returns at once; the "any other" row is used only after every row of
        // the code has been tried.
        if (e.grupo.demais)
            demais = &e;
        else if (pertence(e.grupo))
            return &e.texto;
    }
    if (!demais) return nullptr;
    // This scans every entry of the table, whatever its code. If occurrence 6 is listed under code
    // A1, a lookup of 6 with code B2 gets no "any other" text from B2.
    const bool listadaNaTabela = std::any_of(entradas_.begin(), entradas_.end(), [&](const EntradaMotivo& e) {
        return !e.grupo.demais && !e.grupo.qualquer && pertence(e.grupo);
    });
    return listadaNaTabela ? nullptr : &demais->texto;
}

const QString* TabelaMotivos::texto(int ocorrencia, QStringView codigo) const {
    // The numeric form matches lists, ranges and "any".
    return procurar(codigo, [&](const GrupoOcorrencias& g) { return g.contem(ocorrencia); });
}

const QString* TabelaMotivos::textoPorOcorrenciaTexto(QStringView ocorrencia, QStringView codigo) const {
    // The text form matches only numbers as written or "any", never ranges.
    return procurar(codigo, [&](const GrupoOcorrencias& g) { return g.contemTexto(ocorrencia); });
}

std::vector<TabelaMotivos> lerTabelasMotivos(const QByteArray& dados, const QByteArray& descartadas) {
    std::vector<Linha> linhas = lerLinhas(dados);
    descartar(linhas, lerLinhas(descartadas));
    QStringList ids;
    QHash<QString, std::vector<EntradaMotivo>> porTabela;
    for (Linha& l : linhas) {
        // Tables keep the order in which their first row appears.
        if (!porTabela.contains(l.tabela)) ids << l.tabela;
        porTabela[l.tabela].push_back(std::move(l.entrada));
    }
    std::vector<TabelaMotivos> tabelas;
    // Building each table can throw on a repeated key.
    for (const QString& id : ids) tabelas.emplace_back(id, std::move(porTabela[id]));
    return tabelas;
}

QByteArray dadosMotivos() {
    return recurso(":/motivos/motivos.tsv");
}

QByteArray dadosMotivosDescartados() {
    return recurso(":/motivos/descartadas.tsv");
}

const TabelaMotivos& tabelaMotivos(QStringView id) {
    const auto& tabelas = catalogo().tabelas;
    auto it = tabelas.find(id);
    // An unknown id throws instead of returning an empty table.
    if (it == tabelas.end()) throw Erro(QString::fromUtf16(mensagens.tabelaDesconhecida).arg(id.toString()));
    return *it->second;
}

QStringList idsTabelasMotivos() {
    return catalogo().ids;
}

const TabelaMotivos& motivosBradesco() {
    // Fixed ids; each throws if the resource has no table with that id.
    return tabelaMotivos(u"bradesco");
}

const TabelaMotivos& motivosFinaxis() {
    return tabelaMotivos(u"finaxis");
}

const TabelaMotivos& motivosBancoDoBrasil() {
    return tabelaMotivos(u"brasil");
}

} // namespace cobranca::retorno
