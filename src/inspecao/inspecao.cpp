// Which table reads the file: the one named, else the one the file itself points to (record length, the
// header's operation and bank), tried against every writer or reader in the catalogues.
#include "inspecao/lados.h"
#include "remessa/catalogo.h"
#include "remessa/escritor.h"
#include "retorno/leitor_cnab240.h"
#include "retorno/leitor_cnab400.h"
#include "session/erros.h"

#include <algorithm>
#include <optional>

namespace cobranca::inspecao {

namespace {

// How many records decide between writers: enough for every kind of record of a file, with its trailer.
constexpr size_t kRegistrosParaEscolher = 60;

struct Forma {
    QString leiaute;
    int item = LayoutCnab400;
    QString sentido; // empty when the header does not say
    QString banco;
};

// The header's length tells CNAB 240 from CNAB 400; a 444 file keeps a 400-character header and trailer
// around its 444-character details.
Forma formaDo(const std::vector<Linha>& linhas) {
    const QString& cabecalho = linhas.front().texto;
    const bool cnab444 = std::any_of(linhas.begin(), linhas.begin() + std::min<size_t>(linhas.size(), 3),
                                     [](const Linha& l) { return l.texto.size() == 444; });
    Forma f;
    if (cabecalho.size() == 240) {
        f.leiaute = QStringLiteral("CNAB 240");
        f.item = LayoutCnab240Febraban;
        const QString operacao = bytesEm(cabecalho, 143, 143);
        if (operacao == u"1") f.sentido = QStringLiteral("remessa");
        if (operacao == u"2") f.sentido = QStringLiteral("retorno");
        f.banco = bytesEm(cabecalho, 1, 3);
        return f;
    }
    f.leiaute = cnab444 ? QStringLiteral("CNAB 444") : QStringLiteral("CNAB 400");
    f.item = cnab444 ? LayoutCnab444 : LayoutCnab400;
    const QString operacao = bytesEm(cabecalho, 2, 9);
    if (operacao == u"1REMESSA") f.sentido = QStringLiteral("remessa");
    if (operacao == u"2RETORNO") f.sentido = QStringLiteral("retorno");
    f.banco = bytesEm(cabecalho, 77, 79);
    return f;
}

// What a reading says of the file's shape: its records and their fields, by position and name.
QString assinatura(const Inspecao& i) {
    QString s;
    for (const RegistroLido& r : i.registros) {
        s += r.tipo + u'|';
        for (const CampoLido& c : r.campos) s += QStringLiteral("%1-%2 %3,").arg(c.de).arg(c.ate).arg(c.nome);
        s += u'\n';
    }
    return s;
}

QString nomes(const QStringList& l) {
    return l.join(QStringLiteral(", "));
}

// The writer that reads the file with fewest findings. Writers whose tables read it the same way are
// one answer; writers that read it differently with as few findings are no answer.
const remessa::Variante& escolherEscritor(const std::vector<Linha>& linhas, const Forma& f) {
    std::vector<Linha> amostra(linhas.begin(),
                               linhas.begin() + std::min(linhas.size(), kRegistrosParaEscolher));
    if (linhas.size() > kRegistrosParaEscolher) amostra.push_back(linhas.back());
    struct Tentativa {
        const remessa::Variante* v;
        int problemas;
        int confirmados;
        QString assinatura;
    };
    std::vector<Tentativa> tentativas;
    for (const remessa::Variante* v : variantesDeRemessa()) {
        const remessa::Leiaute* l = v->leiautePara(f.item);
        if (!l) continue;
        Inspecao i;
        i.tabela = v->nome;
        inspecionarRemessa(i, *l, amostra);
        tentativas.push_back({v, i.totalProblemas(), confirmacoes(*l, amostra), assinatura(i)});
    }
    if (tentativas.empty())
        throw Erro(QStringLiteral("Nenhum escritor escreve o leiaute %1.").arg(f.leiaute));
    std::stable_sort(tentativas.begin(), tentativas.end(), [](const Tentativa& a, const Tentativa& b) {
        return a.problemas != b.problemas ? a.problemas < b.problemas : a.confirmados > b.confirmados;
    });
    QStringList empatados;
    bool mesmaLeitura = true;
    for (const Tentativa& t : tentativas) {
        if (t.problemas != tentativas.front().problemas || t.confirmados != tentativas.front().confirmados)
            break;
        empatados.append(t.v->nome);
        mesmaLeitura = mesmaLeitura && t.assinatura == tentativas.front().assinatura;
    }
    if (!mesmaLeitura)
        throw Erro(
            QStringLiteral("Não é possível dizer qual escritor gerou esta remessa do banco %1: %2 a leem "
                           "de formas diferentes. Informe --escritor NOME ou --conta N.")
                .arg(f.banco, nomes(empatados)));
    return *tentativas.front().v;
}

bool leBanco(const retorno::DescritorLeitor& d, int banco) {
    for (int b : {d.bancoNome, d.bancoTitulo, d.bancoConta})
        if (b > 0 && b == banco) return true;
    return false;
}

bool leForma(const retorno::DescritorLeitor& d, const Forma& f) {
    if (f.item == LayoutCnab240Febraban) return d.cnab240 && d.cnab240->le(f.item);
    return d.leLayout(f.item);
}

// The reader of the header's bank; a bank several readers read is no answer.
const retorno::DescritorLeitor& escolherLeitor(const Forma& f) {
    bool ok = false;
    const int banco = f.banco.toInt(&ok);
    std::vector<const retorno::DescritorLeitor*> doBanco, deQualquer;
    for (const retorno::DescritorLeitor* d : leitoresDeRetorno()) {
        if (!leForma(*d, f)) continue;
        if (ok && leBanco(*d, banco)) doBanco.push_back(d);
        // A reader of any bank (the CNAB 240 one) takes what no reader of its own takes.
        else if (f.item == LayoutCnab240Febraban && d->bancoNome == 0 && !d->bancoDoRegistro)
            deQualquer.push_back(d);
    }
    const auto& lista = doBanco.empty() ? deQualquer : doBanco;
    if (lista.size() == 1) return *lista.front();
    if (lista.empty())
        throw Erro(QStringLiteral("Nenhum leitor lê retornos %1 do banco \"%2\". Informe --leitor NOME.")
                       .arg(f.leiaute, f.banco));
    QStringList n;
    for (const retorno::DescritorLeitor* d : lista) n.append(d->exportacao);
    throw Erro(
        QStringLiteral("O retorno é do banco %1, que vários leitores leem (%2). Informe --leitor NOME ou "
                       "--conta N.")
            .arg(f.banco, nomes(n)));
}

} // namespace

Inspecao inspecionar(const QByteArray& conteudo, const Escolha& escolha) {
    const std::vector<Linha> linhas = cortarLinhas(conteudo);
    if (linhas.empty()) throw Erro(QStringLiteral("O arquivo está vazio."));
    const Forma f = formaDo(linhas);
    const qsizetype comprimento = linhas.front().texto.size();
    if (comprimento != 240 && comprimento != 400 && comprimento != 444 && escolha.escritor.isEmpty() &&
        escolha.leitor.isEmpty())
        throw Erro(
            QStringLiteral("O primeiro registro tem %1 caracteres: não é CNAB 400, 444 nem 240. Informe "
                           "--escritor NOME ou --leitor NOME.")
                .arg(comprimento));
    Inspecao i;
    i.leiaute = f.leiaute;
    i.banco = f.banco;
    i.sentido = f.sentido;
    // A table named for one kind of file says what the file is meant to be when its header does not.
    // (A return always says so: its readers refuse one that does not.)
    if (i.sentido.isEmpty() && !escolha.escritor.isEmpty()) i.sentido = QStringLiteral("remessa");
    if (i.sentido.isEmpty() && !escolha.leitor.isEmpty()) i.sentido = QStringLiteral("retorno");
    if (i.sentido.isEmpty())
        throw Erro(
            QStringLiteral("Não é possível dizer se o arquivo é remessa ou retorno: o cabeçalho traz %1 "
                           "onde diria. Informe --escritor NOME ou --leitor NOME.")
                .arg(amostra(f.item == LayoutCnab240Febraban ? bytesEm(linhas.front().texto, 143, 143)
                                                             : bytesEm(linhas.front().texto, 2, 9))));
    if (i.sentido == u"remessa") {
        const remessa::Variante* v = nullptr;
        if (!escolha.escritor.isEmpty()) {
            v = varianteDeRemessa(escolha.escritor);
            if (!v) throw Erro(QStringLiteral("Escritor \"%1\" desconhecido.").arg(escolha.escritor));
        } else {
            v = &escolherEscritor(linhas, f);
        }
        i.tabela = v->nome;
        // The item the file's shape says first; a writer that writes the same shape at another item (a
        // CNAB 240 writer asked for item 1) is read with that item's layout when it fits better.
        std::optional<Inspecao> melhor;
        for (int item : {f.item, int(LayoutCnab240Febraban), int(LayoutCnab400), int(LayoutCnab444),
                         int(LayoutCnab240Autbank)}) {
            const remessa::Leiaute* l = v->leiautePara(item);
            if (!l) continue;
            Inspecao tentativa = i;
            inspecionarRemessa(tentativa, *l, linhas);
            if (!melhor || tentativa.totalProblemas() < melhor->totalProblemas())
                melhor = std::move(tentativa);
        }
        if (!melhor) throw Erro(v->recusa(f.item));
        return *melhor;
    }
    const retorno::DescritorLeitor* d = nullptr;
    if (!escolha.leitor.isEmpty()) {
        d = leitorDeRetorno(escolha.leitor);
        if (!d) throw Erro(QStringLiteral("Leitor \"%1\" desconhecido.").arg(escolha.leitor));
        if (!leForma(*d, f))
            throw Erro(QStringLiteral("O leitor \"%1\" não lê o leiaute %2.").arg(d->exportacao, f.leiaute));
    } else {
        d = &escolherLeitor(f);
    }
    i.tabela = d->exportacao;
    inspecionarRetorno(i, *d, f.item, linhas, conteudo);
    return i;
}

} // namespace cobranca::inspecao
