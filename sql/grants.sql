-- Re-applied by scripts/db-init after every upgrade: kavro_user may use every object of the
-- module's schemas (PUBLIC keeps what single files grant it).
GRANT USAGE ON SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger, kavro_pcp,
    kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven,
    kavro_fin, kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin,
    kavro_ger, kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud TO kavro_user;

-- Settings and rights are read, never changed, by the module's users.
REVOKE INSERT, UPDATE, DELETE ON kavro.config_kavro, kavro.usuario_restricao, kavro.usuario_empresa,
    kavro.erro_catalogo, kavro.erro_restricao FROM kavro_user;

-- The integration APIs (addresses and credentials) are configured by the administrator; the
-- module's users only read them. Resources and the log are written by every publication.
REVOKE INSERT, UPDATE, DELETE ON kavro_mat.integracao_api FROM kavro_user;

-- The change history is written by the database's triggers; users never rewrite or delete it.
REVOKE UPDATE, DELETE ON ALL TABLES IN SCHEMA tavrolin$aud FROM kavro_user;

-- Products: quotas of a product are only added and removed; quotas, bar-code contracts, the
-- products' stock accounts and the employees are kept elsewhere in the ERP and only read here.
REVOKE UPDATE ON kavro_ven.cota_venda_produto FROM kavro_user;
REVOKE INSERT, UPDATE, DELETE ON kavro_ven.cota_venda, kavro_mat.ean_homologado, kavro_ven.conta_corrente_produto,
    kavro_rh.funcionario FROM kavro_user;
