#pragma once
// The module context: the one set of program-wide variables through which windows pass data.
#include <QDateTime>
#include <QString>

#include "common/fixedtext.h"

struct ModuleContext {
    // Paths
    QString drive;
    QString path_db;
    QString path_db_bis;
    QString path_db2;
    QString path_lis;
    QString path_eacq;
    QString path_telxon_ord;
    QString path_telxon_inv;
    QString path_meteor;

    // Store context
    // The customer of the order the editor holds (or last held); 1, the store, otherwise.
    qint32 w_codcliente = 0;
    // The delivery site of the order the editor holds (or last held).
    qint16 w_codsede = 0;
    FixedText<35> w_dsccliente;
    FixedText<35> w_dscsede;
    // The store's own delivery site as the start-up found it: what an order takes that neither
    // the clerk nor its own file gave a site. Only the start-up writes it.
    qint16 storeCodsede = 0;
    FixedText<35> storeDscsede = QString();  // blank: the store has no site of its own
    // The store's own customer code (the store is customer 1 of its own database) and price list,
    // likewise: what a new order takes that its own file does not give another. Only the start-up
    // writes the price list.
    static constexpr qint32 storeCodcliente = 1;
    FixedText<2> storeListino;
    qint32 w_codfat = 0;
    FixedText<4> w_codazw;
    // The price list of the order the editor holds (or last held), else the store's.
    FixedText<2> w_listino;
    FixedText<6> w_riferi;
    FixedText<4> w_riferi2;
    QString w_distri;
    FixedText<10> w_terminale;
    qint16 w_cedi = 0;
    qint16 w_tipoftp = 0;
    qint16 w_invio = 0;
    FixedText<1> w_tipges;

    // FTP
    QString w_host;
    QString w_user;
    QString w_pass;
    // Why the three above could not be read from the sibling program's database, naming the
    // file; empty when they were read.
    QString ftpSettingsError;
    qint32 w_ftp_esito = 0;
    qint16 w_secondi = 0;

    // Orders
    qint32 w_anno = 0;
    qint32 w_numero = 0;
    QDateTime w_data;
    qint16 w_anno_sel = 0;
    qint32 w_numero_sel = 0;
    FixedText<10> w_data_testo;
    FixedText<1> w_nuovo;
    FixedText<1> w_stato;
    qint16 w_primariga = 0;
    qint16 w_ultimariga = 0;
    qint16 w_riga = 0;
    qint32 w_colli = 0;
    qint16 w_da_trx = 0;
    // The order handed to the transmission window.
    qint16 w_trx_anno = 0;
    qint32 w_trx_numero = 0;
    FixedText<10> w_trx_data;
    qint16 w_errore = 0;

    // Query pieces
    QString w_select;
    QString w_where;
    QString w_order;
    QString w_select_art;
    QString w_where_art;
    QString w_order_art;
    QString w_from_art;

    // Articles, imports and work fields
    qint32 w_articolo = 0;
    qint32 w_codart = 0;
    QString w_codart_ean;
    FixedText<13> w_ean;
    FixedText<2> w_iva;
    float w_quantita = 0;
    FixedText<35> w_desart_sel;
    FixedText<35> w_desart;
    double w_codart_sel = 0;
    FixedText<30> w_file_term;
    FixedText<1> w_tipo_stampa;
    qint16 w_codpagamento = 0;
    FixedText<40> w_percorso;

    // Promotions and dates
    qint32 w_anno_promo = 0;
    QDateTime w_data1;
    QDateTime w_data2;
    qint16 w_promo_nuova = 0;
    QString w_str352;
    FixedText<45> w_riga45;
    FixedText<10> w_data_in;
    FixedText<10> w_data_out;
    QString w_titolo;

    // Work variables of a single subsystem
    QString path_ord;
    qint32 w_codfat_sede = 0;
    qint16 w_tick_trx = 0;
    // The inventory in work: its month beside the year w_anno_sel (0 when none is chosen).
    qint16 w_mese_sel = 0;
};

// The one instance.
ModuleContext& ctx();
// Back to the values at program start (tests).
void resetContext();

// Completes the date text of w_data_in into w_data_out (dd/mm/yyyy), adding the current year.
// False when the text is no date: the caller shows kDataNonCorretta and w_data_out is unchanged.
bool controllo_data();
inline constexpr const char* kDataNonCorretta = "La data inserita non è corretta !!!";
// Terminates every running program of this user whose executable name ends with `name`.
void chiudi_processo(const QString& name);

// True when `text` is a date in day/month/year order (a two-digit year counts).
bool isDayMonthYear(const QString& text);
