/*
 * Holds a query's result in memory as typed rows that a caller can navigate, edit, insert and
 * delete, and writes changes to an update table when one is set. abrir binds named parameters,
 * runs the query, builds the field list (names upper-cased, types from definirTipo or the driver)
 * and converts every value with converter. Edits and inserts work on buffer_, a copy of the
 * current row, while mexidos_ marks the fields that were set. post writes those fields through
 * generated INSERT or UPDATE statements keyed by chaves_, then copies the buffer into the row.
 * Observers and the after callbacks hear of each change, and navigation first posts a pending row.
 */
#include "session/clientdataset.h"

#include "session/comando_em_lote.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>

namespace cobranca {

namespace {

// The QMetaType used for a typed null of each field type. Texto maps to QString.
QMetaType::Type metaDe(TipoCampo t) {
    switch (t) {
    case TipoCampo::Inteiro:
        return QMetaType::LongLong;
    case TipoCampo::Numero:
        return QMetaType::Double;
    case TipoCampo::Data:
        return QMetaType::QDate;
    case TipoCampo::DataHora:
        return QMetaType::QDateTime;
    case TipoCampo::Texto:
        break;
    }
    return QMetaType::QString;
}

// The field type inferred from the driver's column type, used when definirTipo gave none. Any
// other type becomes Texto.
TipoCampo tipoDoDriver(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TipoCampo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoCampo::Numero;
    case QMetaType::QDate:
        return TipoCampo::Data;
    case QMetaType::QDateTime:
        return TipoCampo::DataHora;
    default:
        return TipoCampo::Texto;
    }
}

// Null equals only null, so null differs from 0 or an empty string. Otherwise QVariant's own
// comparison decides.
bool iguais(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

[[noreturn]] void valorInvalido(const QVariant& v) {
    throw Erro(QStringLiteral("\"%1\" não é um valor válido para o campo.").arg(v.toString()));
}

} // namespace

// Brings a value to the field's type. Invalid or null input becomes a typed null, and so does
// blank text for a non-text field, so "  " in an Inteiro field is a null LongLong rather than a
// parse error. Text that does not parse throws Erro.
QVariant ClientDataset::converter(const QVariant& v, TipoCampo tipo) {
    const QVariant nulo{QMetaType(metaDe(tipo))};
    if (!v.isValid() || v.isNull()) return nulo;
    const bool ehTexto = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    if (tipo != TipoCampo::Texto && ehTexto && v.toString().trimmed().isEmpty()) return nulo;
    switch (tipo) {
    case TipoCampo::Texto:
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
        return v.toString();
    case TipoCampo::Inteiro: {
        if (ehTexto) {
            bool ok = false;
            const QString s = v.toString().trimmed();
            // Integer text is tried first, then a C-locale decimal, which is rounded: "12.6" gives
            // 13.
            const qlonglong i = s.toLongLong(&ok);
            if (ok) return QVariant(i);
            const double d = QLocale::c().toDouble(s, &ok);
            if (!ok) valorInvalido(v);
            return QVariant(qlonglong(qRound64(d)));
        }
        // Floating values are rounded to the nearest integer, not truncated.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QVariant(qlonglong(qRound64(v.toDouble())));
        bool ok = false;
        const qlonglong i = v.toLongLong(&ok);
        if (!ok) valorInvalido(v);
        return QVariant(i);
    }
    case TipoCampo::Numero: {
        bool ok = false;
        const double d = ehTexto ? QLocale::c().toDouble(v.toString().trimmed(), &ok) : v.toDouble(&ok);
        if (!ok) valorInvalido(v);
        return QVariant(d);
    }
    case TipoCampo::Data: {
        const QDate d = paraData(v);
        // An invalid date throws only for text input. Any other kind of value yields a typed null.
        if (!d.isValid()) {
            if (ehTexto) valorInvalido(v);
            return nulo;
        }
        return QVariant(d);
    }
    case TipoCampo::DataHora: {
        const QDateTime d = paraDataHora(v);
        if (!d.isValid()) {
            if (ehTexto) valorInvalido(v);
            return nulo;
        }
        return QVariant(d);
    }
    }
    return nulo;
}

ClientDataset::ClientDataset(Conexao& conexao) : conexao_(conexao) {}

void ClientDataset::definirSql(const QString& sql) {
    sql_ = sql;
}

void ClientDataset::definirParametro(const QString& nome, const QVariant& valor) {
    parametros_[nome] = valor;
}

// Key names are upper-cased to match the field names, which abrir also upper-cases.
void ClientDataset::definirTabelaAtualizacao(const QString& tabela, const QStringList& chaves) {
    tabela_ = tabela;
    chaves_.clear();
    for (const QString& c : chaves) chaves_ << c.toUpper();
}

void ClientDataset::definirSomenteLeitura(const QStringList& campos) {
    // Already-built fields are updated at once, so the read-only set can change before or after
    // abrir. Types and titles, by contrast, apply only at the next abrir.
    for (const QString& c : campos) somenteLeitura_.insert(c.toUpper());
    for (Campo& c : campos_) c.somenteLeitura = somenteLeitura_.contains(c.nome);
}

void ClientDataset::definirGravaveis(const QStringList& campos) {
    for (const QString& c : campos) somenteLeitura_.remove(c.toUpper());
    for (Campo& c : campos_) c.somenteLeitura = somenteLeitura_.contains(c.nome);
}

void ClientDataset::definirTipo(const QString& campo, TipoCampo tipo) {
    tipos_[campo.toUpper()] = tipo;
}

void ClientDataset::definirTitulo(const QString& campo, const QString& titulo) {
    titulos_[campo.toUpper()] = titulo;
}

QString ClientDataset::tituloCampo(int coluna) const {
    const Campo& c = campos_.at(coluna);
    return c.titulo.isEmpty() ? c.nome : c.titulo;
}

int ClientDataset::indiceCampo(const QString& nome) const {
    return indice_.value(nome.toUpper(), -1);
}

QStringList ClientDataset::nomesCampos() const {
    QStringList r;
    for (const Campo& c : campos_) r << c.nome;
    return r;
}

int ClientDataset::exigirCampo(const QString& nome) const {
    const int i = indiceCampo(nome);
    if (i < 0) throw Erro(QStringLiteral("Campo \"%1\" não encontrado.").arg(nome));
    return i;
}

void ClientDataset::exigirAtivo() const {
    if (estado_ == Estado::Inativo) throw Erro(QStringLiteral("O conjunto de dados não está aberto."));
}

void ClientDataset::exigirEdicao() const {
    if (estado_ != Estado::Edicao && estado_ != Estado::Insercao)
        throw Erro(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção."));
}

void ClientDataset::abrir() {
    // An open dataset is left as is. Parameters that were never set are bound as an invalid
    // QVariant.
    if (ativo()) return;
    Consulta q(conexao_, sql_);
    for (const QString& p : Consulta::placeholders(sql_)) {
        auto it = parametros_.find(p);
        q.bind(p, it == parametros_.end() ? QVariant() : it->second);
    }
    q.exec();
    const QSqlRecord r = q.registro();
    campos_.clear();
    indice_.clear();
    for (int i = 0; i < r.count(); ++i) {
        Campo c;
        c.nome = r.fieldName(i).toUpper();
        // A type from definirTipo takes precedence over the driver's type.
        c.tipo = tipos_.value(c.nome, tipoDoDriver(r.field(i)));
        c.titulo = titulos_.value(c.nome);
        c.somenteLeitura = somenteLeitura_.contains(c.nome);
        indice_.insert(c.nome, int(campos_.size()));
        campos_.push_back(c);
    }
    linhas_.clear();
    while (q.next()) {
        Linha l;
        l.reserve(int(campos_.size()));
        for (int i = 0; i < int(campos_.size()); ++i) l.append(converter(q.valor(i), campos_[i].tipo));
        linhas_.push_back(std::move(l));
    }
    estado_ = Estado::Navegacao;
    // The cursor goes to row 0, or to -1 with eof_ set when the result is empty.
    atual_ = linhas_.empty() ? -1 : 0;
    eof_ = linhas_.empty();
    avisar(Mudanca::Reinicio, -1);
    if (afterScroll) afterScroll(*this);
}

void ClientDataset::fechar() {
    if (!ativo()) return;
    linhas_.clear();
    buffer_.clear();
    mexidos_.clear();
    atual_ = -1;
    eof_ = true;
    estado_ = Estado::Inativo;
    avisar(Mudanca::Reinicio, -1);
}

void ClientDataset::reabrir() {
    // A pending edit or insert is discarded, not written.
    if (estado_ == Estado::Edicao || estado_ == Estado::Insercao) cancel();
    fechar();
    abrir();
}

QVariant ClientDataset::value(int linha, int coluna) const {
    // While editing, the current row is read from buffer_, so views show unposted values.
    if ((estado_ == Estado::Edicao || estado_ == Estado::Insercao) && linha == atual_)
        return buffer_.at(coluna);
    return linhas_.at(linha).at(coluna);
}

void ClientDataset::avisar(Mudanca m, int linha) {
    if (observadores_.empty()) return;
    // Iterates a copy, so an observer may add or remove observers while being notified.
    const auto copia = observadores_;
    for (const auto& [id, o] : copia) o(m, linha);
}

int ClientDataset::observar(Observador o) {
    const int id = proximoObservador_++;
    observadores_[id] = std::move(o);
    return id;
}

void ClientDataset::deixarDeObservar(int id) {
    observadores_.erase(id);
}

void ClientDataset::moverPara(int linha, bool avisarMudanca) {
    // Moving to the same row sends no notification and skips afterScroll.
    if (linha == atual_) return;
    atual_ = linha;
    if (avisarMudanca) {
        avisar(Mudanca::CursorMovido, atual_);
        if (afterScroll) afterScroll(*this);
    }
}

// Moving away from a pending row writes it first, as leaving a row in a grid does.
void ClientDataset::first() {
    exigirAtivo();
    // post may throw, leaving the cursor where it was.
    if (estado_ != Estado::Navegacao) post();
    eof_ = linhas_.empty();
    moverPara(linhas_.empty() ? -1 : 0, true);
}

void ClientDataset::last() {
    exigirAtivo();
    if (estado_ != Estado::Navegacao) post();
    eof_ = linhas_.empty();
    moverPara(int(linhas_.size()) - 1, true);
}

void ClientDataset::next() {
    exigirAtivo();
    if (estado_ != Estado::Navegacao) post();
    // At the last row, next only sets eof_ and the cursor stays put, with no notification.
    if (atual_ + 1 >= int(linhas_.size())) {
        eof_ = true;
        return;
    }
    eof_ = false;
    moverPara(atual_ + 1, true);
}

void ClientDataset::prior() {
    exigirAtivo();
    if (estado_ != Estado::Navegacao) post();
    eof_ = linhas_.empty();
    // At row 0, prior does not move and sends no notification.
    if (atual_ > 0) moverPara(atual_ - 1, true);
}

void ClientDataset::irPara(int linha) {
    exigirAtivo();
    // The index is checked before posting, so a bad index leaves a pending edit pending.
    if (linha < 0 || linha >= int(linhas_.size()))
        throw Erro(QStringLiteral("Linha %1 inexistente.").arg(linha));
    if (estado_ != Estado::Navegacao) post();
    eof_ = false;
    moverPara(linha, true);
}

bool ClientDataset::localizar(const QString& nome, const QVariant& valor) {
    exigirAtivo();
    const int c = exigirCampo(nome);
    // The search value is converted to the field's type, so "00123" finds 123 in an Inteiro field.
    // Only the first match is used.
    const QVariant alvo = converter(valor, campos_[c].tipo);
    for (int i = 0; i < int(linhas_.size()); ++i) {
        if (iguais(linhas_[i][c], alvo)) {
            irPara(i);
            return true;
        }
    }
    return false;
}

// The new row is added at the end and copied into buffer_, and cancel removes it again. Only
// fields set afterwards go into the INSERT.
void ClientDataset::append() {
    exigirAtivo();
    if (estado_ != Estado::Navegacao) post();
    Linha l;
    l.reserve(int(campos_.size()));
    for (const Campo& c : campos_) l.append(QVariant(QMetaType(metaDe(c.tipo))));
    linhas_.push_back(l);
    buffer_ = l;
    mexidos_.assign(campos_.size(), false);
    atual_ = int(linhas_.size()) - 1;
    eof_ = false;
    estado_ = Estado::Insercao;
    avisar(Mudanca::LinhaInserida, atual_);
    avisar(Mudanca::EstadoMudou, atual_);
    if (afterInsert) afterInsert(*this);
}

void ClientDataset::edit() {
    exigirAtivo();
    // Calling edit while already editing or inserting does nothing.
    if (estado_ != Estado::Navegacao) return;
    if (atual_ < 0) throw Erro(QStringLiteral("Não há registro para editar."));
    buffer_ = linhas_[atual_];
    mexidos_.assign(campos_.size(), false);
    estado_ = Estado::Edicao;
    avisar(Mudanca::EstadoMudou, atual_);
}

void ClientDataset::cancel() {
    if (estado_ == Estado::Insercao) {
        const int removida = atual_;
        linhas_.erase(linhas_.begin() + removida);
        buffer_.clear();
        estado_ = Estado::Navegacao;
        // The cursor stays at the removed position, or moves to the new last row. Removing row 4
        // of five rows leaves row 3.
        atual_ = linhas_.empty() ? -1 : std::min(removida, int(linhas_.size()) - 1);
        eof_ = linhas_.empty();
        avisar(Mudanca::LinhaRemovida, removida);
        avisar(Mudanca::EstadoMudou, atual_);
    } else if (estado_ == Estado::Edicao) {
        buffer_.clear();
        estado_ = Estado::Navegacao;
        avisar(Mudanca::LinhaAlterada, atual_);
        avisar(Mudanca::EstadoMudou, atual_);
    }
}

namespace {
QVariant paraBind(const QVariant& v, TipoCampo t) {
    if (v.isNull()) return Consulta::nulo(metaDe(t));
    return v;
}
} // namespace

// beforePost may still change fields. With adiar_ set, an insert is only queued in adiadas_ for
// gravarAdiadas. Any failure cancels, which also drops an inserted row, before rethrowing.
void ClientDataset::post() {
    if (estado_ != Estado::Edicao && estado_ != Estado::Insercao) return;
    if (beforePost) beforePost(*this);
    const bool insercao = estado_ == Estado::Insercao;
    if (!tabela_.isEmpty()) {
        try {
            if (insercao && adiar_)
                adiadas_.push_back(insercaoAtual());
            else if (insercao)
                gravarInsercao();
            else
                gravarAlteracao();
        } catch (...) {
            cancel();
            throw;
        }
    }
    linhas_[atual_] = buffer_;
    buffer_.clear();
    estado_ = Estado::Navegacao;
    avisar(Mudanca::LinhaAlterada, atual_);
    avisar(Mudanca::EstadoMudou, atual_);
    if (afterPost) afterPost(*this);
    // Unless manterGravadas_ is set, an inserted row written to a table is dropped from the local
    // rows after afterPost. This is skipped if afterPost left the dataset editing.
    if (insercao && !manterGravadas_ && !tabela_.isEmpty() && estado_ == Estado::Navegacao && atual_ >= 0) {
        const int removida = atual_;
        linhas_.erase(linhas_.begin() + removida);
        atual_ = linhas_.empty() ? -1 : std::min(removida, int(linhas_.size()) - 1);
        eof_ = linhas_.empty();
        avisar(Mudanca::LinhaRemovida, removida);
    }
}

void ClientDataset::remove() {
    exigirAtivo();
    if (estado_ == Estado::Insercao) {
        cancel();
        return;
    }
    // A pending edit is discarded, and the DELETE keys come from the stored row.
    if (estado_ == Estado::Edicao) cancel();
    if (atual_ < 0) throw Erro(QStringLiteral("Não há registro para excluir."));
    // Without an update table, only the local row is removed.
    if (!tabela_.isEmpty()) gravarExclusao();
    const int removida = atual_;
    linhas_.erase(linhas_.begin() + removida);
    atual_ = linhas_.empty() ? -1 : std::min(removida, int(linhas_.size()) - 1);
    eof_ = linhas_.empty();
    avisar(Mudanca::LinhaRemovida, removida);
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
}

QVariant ClientDataset::campo(const QString& nome) const {
    const int i = exigirCampo(nome);
    if (estado_ == Estado::Edicao || estado_ == Estado::Insercao) return buffer_.at(i);
    // With no current row, the result is a typed null of the field's type.
    if (atual_ < 0) return QVariant(QMetaType(metaDe(campos_[i].tipo)));
    return linhas_[atual_].at(i);
}

void ClientDataset::setCampo(const QString& nome, const QVariant& valor) {
    exigirEdicao();
    const int i = exigirCampo(nome);
    // The value is converted first, so a bad value throws and leaves both buffer_ and mexidos_
    // unchanged.
    buffer_[i] = converter(valor, campos_[i].tipo);
    mexidos_[i] = true;
    avisar(Mudanca::LinhaAlterada, atual_);
}

QString ClientDataset::texto(const QString& nome) const {
    const QVariant v = campo(nome);
    if (v.isNull()) return {};
    // Dates are formatted dd/MM/yyyy, and everything else uses QVariant's text.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    return v.toString();
}

double ClientDataset::numero(const QString& nome) const {
    const QVariant v = campo(nome);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 ClientDataset::inteiro(const QString& nome) const {
    const QVariant v = campo(nome);
    if (v.isNull()) return 0;
    // A Double is rounded, so 2.6 gives 3.
    if (v.typeId() == QMetaType::Double) return qRound64(v.toDouble());
    return v.toLongLong();
}

QDate ClientDataset::data(const QString& nome) const {
    return paraData(campo(nome));
}

QList<int> ClientDataset::colunasChave() const {
    QList<int> r;
    // Throws when a key is not a field of the result, or when no keys were set.
    for (const QString& k : chaves_) r << exigirCampo(k);
    if (r.isEmpty()) throw Erro(QStringLiteral("Tabela de atualização %1 sem chave.").arg(tabela_));
    return r;
}

// The fields an insert writes (set and not read-only) with their values as bound.
ClientDataset::Adiada ClientDataset::insercaoAtual() const {
    Adiada a;
    for (int i = 0; i < int(campos_.size()); ++i) {
        // Read-only fields and fields never set are left out of the insert.
        if (campos_[i].somenteLeitura || !mexidos_[i]) continue;
        a.colunas.push_back(i);
        a.valores.append(paraBind(buffer_[i], campos_[i].tipo));
    }
    if (a.colunas.empty()) throw Erro(QStringLiteral("Nenhum campo informado para %1.").arg(tabela_));
    return a;
}

void ClientDataset::gravarInsercao() {
    const Adiada a = insercaoAtual();
    QStringList colunas, valores;
    for (size_t j = 0; j < a.colunas.size(); ++j) {
        colunas << campos_[a.colunas[j]].nome;
        valores << QStringLiteral(":p%1").arg(j);
    }
    Consulta q(conexao_, "INSERT INTO " + tabela_ + " (" + colunas.join(", ") + ") VALUES (" +
                             valores.join(", ") + ")");
    // Placeholders p0, p1 and so on follow the same order as the column list.
    for (qsizetype j = 0; j < a.valores.size(); ++j) q.bind(QStringLiteral("p%1").arg(j), a.valores[j]);
    q.exec();
}

// Consecutive rows with the same fields go in one multi-row statement.
void ClientDataset::gravarInsercoes(const Adiada* primeira, int quantas) {
    int i = 0;
    while (i < quantas) {
        const std::vector<int>& colunas = primeira[i].colunas;
        QStringList nomes, marcas;
        for (size_t c = 0; c < colunas.size(); ++c) {
            nomes << campos_[colunas[c]].nome;
            marcas << QStringLiteral(":p%1").arg(c);
        }
        ComandoEmLote q(conexao_, "INSERT INTO " + tabela_ + " (" + nomes.join(", ") + ") VALUES {LINHAS}",
                        "(" + marcas.join(", ") + ")");
        // Only consecutive rows are grouped, so column sets X, X, Y, X need three statements.
        for (; i < quantas && primeira[i].colunas == colunas; ++i) q.adicionar(primeira[i].valores);
        q.executar();
    }
}

void ClientDataset::gravarAdiadas() {
    if (adiadas_.empty()) return;
    gravarInsercoes(adiadas_.data(), int(adiadas_.size()));
    adiadas_.clear();
}

void ClientDataset::gravarAdiada(int i) {
    // Writes queued insert i on its own, and it stays in adiadas_.
    gravarInsercoes(&adiadas_.at(size_t(i)), 1);
}

void ClientDataset::gravarAlteracao() {
    const Linha& antes = linhas_[atual_];
    QStringList sets;
    QList<int> indices;
    for (int i = 0; i < int(campos_.size()); ++i) {
        // Only fields set to a different value are written. If none changed, no UPDATE runs.
        if (campos_[i].somenteLeitura || !mexidos_[i] || iguais(antes[i], buffer_[i])) continue;
        sets << QStringLiteral("%1 = :p%2").arg(campos_[i].nome).arg(indices.size());
        indices << i;
    }
    if (indices.isEmpty()) return;
    const QList<int> chaves = colunasChave();
    QStringList onde;
    for (int j = 0; j < chaves.size(); ++j)
        onde << QStringLiteral("%1 = :k%2").arg(campos_[chaves[j]].nome).arg(j);
    Consulta q(conexao_, "UPDATE " + tabela_ + " SET " + sets.join(", ") + " WHERE " + onde.join(" AND "));
    for (int j = 0; j < indices.size(); ++j)
        q.bind(QStringLiteral("p%1").arg(j), paraBind(buffer_[indices[j]], campos_[indices[j]].tipo));
    // Keys are bound from the stored row, so a key field changed in the buffer still finds its
    // row.
    for (int j = 0; j < chaves.size(); ++j) q.bind(QStringLiteral("k%1").arg(j), antes[chaves[j]]);
    q.exec();
    // No row matched, so the error reaches post, which cancels the edit.
    if (q.linhasAfetadas() == 0)
        throw ErroBanco(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
}

void ClientDataset::gravarExclusao() {
    const QList<int> chaves = colunasChave();
    QStringList onde;
    for (int j = 0; j < chaves.size(); ++j)
        onde << QStringLiteral("%1 = :k%2").arg(campos_[chaves[j]].nome).arg(j);
    Consulta q(conexao_, "DELETE FROM " + tabela_ + " WHERE " + onde.join(" AND "));
    // Keys come from the current stored row, the one that was loaded or last posted.
    for (int j = 0; j < chaves.size(); ++j) q.bind(QStringLiteral("k%1").arg(j), linhas_[atual_][chaves[j]]);
    q.exec();
    if (q.linhasAfetadas() == 0)
        throw ErroBanco(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
}

} // namespace cobranca
