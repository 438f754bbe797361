#include "session/comando_em_lote.h"

#include "session/consulta.h"
#include "session/erros.h"
#include "session/marcas.h"

namespace cobranca {

ComandoEmLote::ComandoEmLote(Conexao& c, QString molde, QString linha)
    : c_(c), molde_(std::move(molde)), linha_(std::move(linha)), nomes_(Consulta::placeholders(linha_)) {
    const qsizetype marcas = marcasSql(linha_).size();
    while (maximo_ > 1 && maximo_ * marcas > kMarcas) maximo_ /= 2;
}

void ComandoEmLote::adicionar(QVariantList valores) {
    if (valores.size() != nomes_.size())
        throw Erro(QStringLiteral("Linha com %1 valores para %2 parâmetros.")
                       .arg(valores.size())
                       .arg(nomes_.size()));
    linhas_.append(std::move(valores));
}

ComandoEmLote& ComandoEmLote::bind(const QString& nome, const QVariant& valor) {
    fixos_.insert(nome, valor);
    return *this;
}

// The texts are few (one per power of two) and kept for the process, like the statements they name.
// Marks are bound by position: the driver's work per value is then the least, and a statement of 128
// rows has thousands of them.
const ComandoEmLote::Texto& ComandoEmLote::texto(int linhas) {
    static QHash<QString, Texto> textos;
    const QString chave = molde_ + QLatin1Char('\n') + linha_ + QLatin1Char('\n') + QString::number(linhas);
    if (const auto it = textos.constFind(chave); it != textos.constEnd()) return *it;
    Texto t;
    // Copies `trecho` with its marks made `?`, each noted with what `valor` says it takes.
    auto copiar = [&](const QString& trecho, auto valor) {
        qsizetype de = 0;
        for (const MarcaSql& m : marcasSql(trecho)) {
            t.sql += QStringView(trecho).mid(de, m.inicio - de);
            t.sql += QLatin1Char('?');
            t.marcas.append(valor(m.nome));
            de = m.inicio + m.tamanho;
        }
        t.sql += QStringView(trecho).mid(de);
    };
    auto doMolde = [&](const QString& nome) {
        if (!t.nomesMolde.contains(nome)) t.nomesMolde << nome;
        return std::pair<int, int>(-1, int(t.nomesMolde.indexOf(nome)));
    };
    const qsizetype onde = molde_.indexOf(QStringLiteral("{LINHAS}"));
    if (onde < 0) throw Erro(QStringLiteral("Instrução em lote sem {LINHAS}."));
    copiar(molde_.left(onde), doMolde);
    for (int i = 0; i < linhas; ++i) {
        if (i) t.sql += QStringLiteral(", ");
        copiar(linha_,
               [&](const QString& nome) { return std::pair<int, int>(i, int(nomes_.indexOf(nome))); });
    }
    copiar(molde_.mid(onde + 8), doMolde);
    return *textos.insert(chave, std::move(t));
}

void ComandoEmLote::executar() {
    qsizetype feitas = 0;
    while (feitas < linhas_.size()) {
        int n = maximo_;
        while (n > linhas_.size() - feitas) n /= 2;
        const Texto& t = texto(n);
        QVariantList fixos;
        for (const QString& nome : t.nomesMolde) {
            const auto it = fixos_.constFind(nome);
            if (it == fixos_.constEnd())
                throw Erro(QStringLiteral("Parâmetro :%1 sem valor na instrução.").arg(nome));
            fixos << *it;
        }
        Consulta q(c_, t.sql);
        // Read-only access: the rows share their values with the caller's, and writing access would copy
        // every row.
        const QList<QVariantList>& linhas = linhas_;
        int posicao = 0;
        for (const auto& [linha, j] : t.marcas)
            q.bind(posicao++, linha < 0 ? std::as_const(fixos)[j] : linhas[feitas + linha][j]);
        q.exec();
        feitas += n;
    }
    linhas_.clear();
}

} // namespace cobranca
