module gomodel.test/oracle

go 1.22
